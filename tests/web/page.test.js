'use strict';
// The page in the system's Chromium, opened from a file URL: typing redraws
// the sheet and marks the rows it changed, every download is plakarto-cli's
// file for a table of records, the form survives a reload, a multi-line
// editor's edits, undone and redone, are the session's, a file over
// unsaved changes asks first and one that cannot be read leaves the form,
// the keyboard alone fills the form, axe-core finds nothing, and no request
// leaves the page.
//
//   PLAKARTO_PAGE=build/web/page/index.html PLAKARTO_CLI=build/plakarto-cli node --test tests/web/page.test.js
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, openPage } = require('./chromium.js');

const source = path.resolve(__dirname, '..', '..');
const cli = path.resolve(process.env.PLAKARTO_CLI);
const pageUrl = pathToFileURL(path.resolve(process.env.PLAKARTO_PAGE)).href;
const example = fs.readFileSync(path.join(source, 'examples', 'release.VRLP'));
const picture = path.join(source, 'examples', 'picture.nfo');

let chromium;
test.before(async () => {
    chromium = await launch();
});
test.after(async () => {
    await chromium?.close();
});

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'plakarto-page-'));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// A page of a fresh browser profile (nothing kept from another test).
async function opened(t) {
    const context = await chromium.browser.createBrowserContext();
    const opened = await openPage(context, pageUrl);
    t.after(async () => {
        assert.deepEqual(opened.left, [], 'requests left the page');
        assert.deepEqual(opened.errors, [], 'the page reported errors');
        await context.close();
    });
    return opened.page;
}

function scratchFile(name, bytes) {
    const file = path.join(scratch, name);
    fs.writeFileSync(file, bytes);
    return file;
}

// The example with `entries` (settings-file lines, code page 437) in place of its own lines of those keys.
function exampleWith(entries) {
    const keyOf = (line) => line.slice(0, line.indexOf('='));
    const lines = example.toString('latin1').split('\r\n');
    for (const entry of entries)
        lines[lines.findIndex((line) => keyOf(line) === keyOf(entry))] = entry;
    return Buffer.from(lines.join('\r\n'), 'latin1');
}

const sheetText = (page) => page.$eval('#sheet', (pre) => pre.textContent);
// What an editor shows: a line's value, or the text of a multi-line editor (CodeMirror).
const textOf = (page, editor) => page.$eval(`#${editor}`, (element) => element.CodeMirror?.getValue() ?? element.value);

async function chooseTab(page, editor) {
    await page.evaluate((editor) => {
        const panel = document.getElementById(editor).closest('[role="tabpanel"]');
        if (panel)
            document.getElementById(panel.getAttribute('aria-labelledby')).click();
    }, editor);
}

async function replaceText(page, editor, text) {
    await chooseTab(page, editor);
    await page.click(`#${editor}`);
    await page.keyboard.down('Control');
    await page.keyboard.press('a');
    await page.keyboard.up('Control');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
}

// Text pasted into a multi-line editor, as the clipboard gives it: over its
// selection, or over all of its text.
async function pasteText(page, editor, text, { whole = false } = {}) {
    await chooseTab(page, editor);
    await page.$eval(`#${editor}`, (element, text, whole) => {
        const editor = element.CodeMirror;
        editor.focus();
        if (whole)
            editor.execCommand('selectAll');
        const clipboardData = new DataTransfer();
        clipboardData.setData('text/plain', text);
        editor.getInputField().dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }));
    }, text, whole);
}

async function press(page, key, { times = 1, modifier } = {}) {
    if (modifier)
        await page.keyboard.down(modifier);
    for (let k = 0; k < times; ++k)
        await page.keyboard.press(key);
    if (modifier)
        await page.keyboard.up(modifier);
}

async function openSettings(page, file) {
    await (await page.$('#open-settings')).uploadFile(file);
}

// The downloads of a page into a folder of their own, by what the page names them.
async function downloads(page) {
    const folder = fs.mkdtempSync(path.join(scratch, 'downloads-'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true,
        browserContextId: page.browserContext().id });
    const names = new Map();
    session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
    return async (click) => {
        const done = new Promise((resolve) => {
            const listener = (event) => {
                if (event.state === 'completed') {
                    session.off('Browser.downloadProgress', listener);
                    resolve(event.guid);
                }
            };
            session.on('Browser.downloadProgress', listener);
        });
        await click();
        let timer;
        const late = new Promise((_, reject) => {
            timer = setTimeout(() => reject(new Error('no download came')), 30000);
        });
        const name = names.get(await Promise.race([done, late]));
        clearTimeout(timer);
        const file = path.join(folder, name);
        const bytes = fs.readFileSync(file);
        fs.rmSync(file);
        return { name, bytes };
    };
}

test('typing into fields redraws the sheet and marks the rows each produced', async (t) => {
    const page = await opened(t);
    const cases = [
        { editor: 'Edit3', typed: 'Lamp Timer', mark: /Lamp Timer/ },
        { editor: 'Edit10', typed: 'www.plakarto.example', mark: /www\.plakarto\.example/ },
        { editor: 'Memo5', typed: 'first line\nsecond line', mark: /second line/ },
        { editor: 'Edit25', typed: 'Thanks', mark: /Thanks/ },
    ];
    for (const { editor, typed, mark } of cases) {
        await replaceText(page, editor, typed);
        const marked = await page.$$eval('#sheet .marked', (rows) => rows.map((row) => row.textContent));
        assert.ok(marked.some((row) => mark.test(row)), `${editor}: ${JSON.stringify(marked)}`);
    }
    assert.match(await sheetText(page), /first line/);
    // An address is a link of the export's, opened beside the form.
    const link = await page.$eval('#sheet a', (a) => a.getAttribute('href'));
    assert.equal(link, 'http://www.plakarto.example');
    const opensIn = await page.evaluate(() => {
        let target = null;
        window.open = (url, name) => { target = [url, name]; };
        document.querySelector('#sheet a').click();
        return target;
    });
    assert.deepEqual(opensIn, ['http://www.plakarto.example/', '_blank']);
});

test('typed text becomes code page 437, a field takes no more than its bytes, the title is named', async (t) => {
    const page = await opened(t);
    await replaceText(page, 'Edit1', 'Café…');
    assert.equal(await page.$eval('#Edit1', (field) => field.value), 'Café...');
    assert.equal(await page.$eval('#sheet [role="img"]', (title) => title.getAttribute('aria-label')), 'Café...');
    assert.match(await page.$eval('#error', (error) => error.textContent), /U\+2026/);
    await replaceText(page, 'Edit3', 'x'.repeat(60));
    assert.equal(await page.$eval('#Edit3', (field) => field.value.length), 50);
    // The fill buttons and the picker set the fills to their byte.
    await chooseTab(page, 'Button2');
    await page.click('#Button3');
    assert.equal(await page.$eval('#Memo2', (field) => field.value), '░');
    await chooseTab(page, 'Button19');
    await page.click('#Button19');
    await page.click('#pick-Button9');
    await page.waitForFunction(() => document.getElementById('Edit19').value === '♂');
});

// Each record: the settings file opened, what is typed or opened on the page,
// and what plakarto-cli is given for the same.
const longDescription = Array.from({ length: 10000 }, (_, k) =>
    `Line ${k + 1}: ${'the lamp dims and wakes the screen '.repeat(1 + (k % 3))}`.trimEnd()).join('\n') + '\n';
const records = [
    { name: 'the example', settings: example },
    {
        name: 'a 10,000-line description',
        settings: example,
        paste: { Memo5: longDescription },
        cli: ['--text', 'Information-Text=description.txt'],
        files: { 'description.txt': longDescription },
    },
    { name: 'a picture title', settings: exampleWith(['Title-Text=0']), picture },
    {
        name: 'a value longer than its field from a settings file',
        settings: exampleWith([`Release-ProgramName=${'p'.repeat(70)}`, 'Release-Version=1.2.3.4.5.6.7.8.9.10.11']),
    },
    {
        name: 'non-ASCII text typed into the form',
        settings: example,
        typed: { Edit1: 'CAFÉ ░▒▓ ☺', Edit4: 'presents…', Memo7: '╔═╗ étΘ' },
        cli: ['--set', 'Title-WordAfter=presents...', '--text', 'Greethings-Text=greetings.txt'],
        cliSettings: exampleWith(['Title-Title=CAF\x90 \xb0\xb1\xb2 \x01']),
        files: { 'greetings.txt': Buffer.from('\xc9\xcd\xbb \x82t\xe9', 'latin1') },
    },
];

// plakarto-cli's file of each download.
function cliFiles(record) {
    const folder = fs.mkdtempSync(path.join(scratch, 'cli-'));
    fs.writeFileSync(path.join(folder, 'release.VRLP'), record.cliSettings ?? record.settings);
    fs.copyFileSync(picture, path.join(folder, 'picture.nfo'));
    for (const [name, bytes] of Object.entries(record.files ?? {}))
        fs.writeFileSync(path.join(folder, name), bytes);
    const run = (args) => execFileSync(cli, args, { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30 });
    const given = record.cli ?? [];
    const files = {};
    for (const format of ['nfo', 'utf8', 'png', 'svg', 'html'])
        files[format] = run(['compose', 'release.VRLP', ...given, '-f', format, '-o', '-']);
    files.diz = run(['diz', 'release.VRLP', ...given, '-o', '-']);
    // Saved over a copy of the opened file, as the page saves over it.
    fs.copyFileSync(path.join(folder, 'release.VRLP'), path.join(folder, 'saved.VRLP'));
    run(['settings', 'release.VRLP', ...given, '-o', 'saved.VRLP']);
    files.settings = fs.readFileSync(path.join(folder, 'saved.VRLP'));
    return files;
}

test('every download is plakarto-cli\'s file for the same record and picture', async (t) => {
    for (const record of records) {
        await t.test(record.name, async (t) => {
            const page = await opened(t);
            const save = await downloads(page);
            await openSettings(page, scratchFile('release.VRLP', record.settings));
            await page.waitForFunction(() => document.getElementById('Edit3').value !== '');
            if (record.picture) {
                await chooseTab(page, 'Button17');
                await (await page.$('#open-picture')).uploadFile(record.picture);
                await page.waitForFunction(() => document.getElementById('Memo3').textContent.length > 40);
            }
            for (const [editor, text] of Object.entries(record.typed ?? {}))
                await replaceText(page, editor, text);
            for (const [editor, text] of Object.entries(record.paste ?? {}))
                await pasteText(page, editor, text, { whole: true });
            const expected = cliFiles(record);
            const clicks = {
                nfo: () => page.click('#BitBtn4'),
                settings: () => page.click('#BitBtn1'),
                diz: () => page.$eval('#ButtonDizSave', (button) => button.click()),
            };
            for (const format of ['utf8', 'png', 'svg', 'html']) {
                clicks[format] = async () => {
                    await page.click('#SaveSheetAs');
                    await page.click(`#format-list [data-format="${format}"]`);
                };
            }
            for (const [format, click] of Object.entries(clicks)) {
                const { name, bytes } = await save(click);
                assert.ok(bytes.equals(expected[format]), `${format} (${name}) differs from plakarto-cli's`);
            }
        });
    }
});

test('the form survives a reload, with what counts as saved', async (t) => {
    const page = await opened(t);
    await openSettings(page, scratchFile('release.VRLP', example));
    await page.waitForFunction(() => document.getElementById('Edit3').value !== '');
    await replaceText(page, 'Edit6', '2.0');
    await replaceText(page, 'Memo6', 'Run it.\n');
    await page.keyboard.sendCharacter('\t');
    await page.keyboard.type('That is all.');
    const before = await sheetText(page);
    await page.reload({ waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await page.$eval('#Edit6', (field) => field.value), '2.0');
    // Kept as a settings file keeps it: its lines, the last one closed.
    assert.equal(await textOf(page, 'Memo6'), 'Run it.\n        That is all.\n');
    assert.equal(await page.$eval('#Edit1', (field) => field.value), 'VORLANE LANTERN');
    assert.equal(await sheetText(page), before);
    assert.equal(await page.title(), 'release.VRLP* - Vorlane Plakarto');
});

test('a multi-line editor is labelled and drawn as the others, tells the session each edit, and one undo takes back what it converted', async (t) => {
    const page = await opened(t);
    await openSettings(page, scratchFile('release.VRLP', example));
    await page.waitForFunction(() => document.getElementById('Edit3').value !== '');
    // Its label focuses it, as a textarea's would.
    await page.click('#Label6');
    assert.equal(await page.evaluate(() => document.activeElement.closest('.CodeMirror')?.id), 'Memo4');

    // Drawn as the line editors are: the cell font, its colours, the border.
    const look = (selector, ...names) => page.$eval(selector, (element, names) =>
        names.map((name) => getComputedStyle(element).getPropertyValue(name)), names);
    const text = ['font-family', 'font-size', 'line-height', 'color'];
    const box = ['background-color', 'border-top-color', 'border-top-width'];
    assert.deepEqual([await look('#Memo4 .CodeMirror-line', ...text), await look('#Memo4', ...box)],
        [await look('#Edit4', ...text), await look('#Edit4', ...box)]);

    await chooseTab(page, 'Memo5');
    await page.click('#Memo5');
    const lines = async () => (await textOf(page, 'Memo5')).split('\n');
    const original = { lines: await lines(), sheet: await sheetText(page) };
    // After "  * one click ...": a new line has no indent of its own.
    await press(page, 'Home', { modifier: 'Control' });
    await press(page, 'ArrowDown', { times: 4 });
    await press(page, 'End');
    await press(page, 'Enter');
    await page.keyboard.type('next…');
    assert.deepEqual((await lines()).slice(4, 6), [original.lines[4], 'next...']);
    assert.match(await sheetText(page), /next\.\.\./);
    const typed = { lines: await lines(), sheet: await sheetText(page) };

    await press(page, 'z', { modifier: 'Control' });
    assert.deepEqual({ lines: await lines(), sheet: await sheetText(page) }, original);
    await press(page, 'y', { modifier: 'Control' });
    assert.deepEqual({ lines: await lines(), sheet: await sheetText(page) }, typed);

    // Two lines joined, and a paste of lines with a tab and a character code page 437 lacks.
    await press(page, 'ArrowUp', { times: 2, modifier: 'Shift' });
    await press(page, 'Backspace');
    await pasteText(page, 'Memo5', 'one\ttwo\nthree ✓ ☺');
    assert.match(await page.$eval('#error', (error) => error.textContent), /U\+2713/);
    assert.deepEqual((await lines()).slice(2, 6), ['a log of both.', 'one     two', 'three  ☺', original.lines[5]]);

    // The session's text and the sheet it composes whole after a reload are those the edits left.
    const edited = { lines: await lines(), sheet: await sheetText(page) };
    await page.reload({ waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual({ lines: await lines(), sheet: await sheetText(page) }, edited);
});

test('a file opened over unsaved changes asks first; one that cannot be read leaves the form', async (t) => {
    const page = await opened(t);
    const save = await downloads(page);
    await replaceText(page, 'Edit3', 'Unsaved');
    const ask = async (answer) => {
        await openSettings(page, scratchFile('release.VRLP', example));
        await page.waitForSelector('#question[open]');
        assert.match(await page.$eval('#question-text', (text) => text.textContent), /has changes that were not saved/);
        await page.click(`#question button[value="${answer}"]`);
    };
    await ask('cancel');
    assert.equal(await page.$eval('#Edit3', (field) => field.value), 'Unsaved');
    // Saved first, as a download, then opened.
    const saved = await save(() => ask('save'));
    assert.equal(saved.name, 'Untitled.VRLP');
    assert.match(saved.bytes.toString('latin1'), /Release-ProgramName=Unsaved/);
    await page.waitForFunction(() => document.getElementById('Edit3').value === 'Plakarto Lantern');

    await replaceText(page, 'Edit3', 'Edited again');
    await ask('discard');
    await page.waitForFunction(() => document.getElementById('Edit3').value === 'Plakarto Lantern');

    await openSettings(page, picture);
    await page.waitForFunction(() => document.getElementById('error').textContent.includes('is not a settings file'));
    assert.equal(await page.$eval('#Edit3', (field) => field.value), 'Plakarto Lantern');

    // A file that comes in the same task as an answer (before its close event
    // reaches the page) gets a question of its own, not that answer.
    await replaceText(page, 'Edit3', 'Edited once more');
    await openSettings(page, scratchFile('first.VRLP', example));
    await page.waitForSelector('#question[open]');
    const second = exampleWith(['Release-ProgramName=Second file']).toString('latin1');
    await page.evaluate((second) => {
        document.querySelector('#question button[value="cancel"]').click();
        const transfer = new DataTransfer();
        transfer.items.add(new File([Uint8Array.from(second, (c) => c.charCodeAt(0))], 'second.VRLP'));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, second);
    await page.waitForSelector('#question[open]');
    await page.click('#question button[value="discard"]');
    await page.waitForFunction(() => document.getElementById('Edit3').value === 'Second file');
});

test('an art file dropped on the page becomes the title picture', async (t) => {
    // On a multi-line editor too, which takes no text from it.
    for (const target of ['#sheet', '#Memo5 .CodeMirror-lines']) {
        await t.test(target, async (t) => {
            const page = await opened(t);
            await chooseTab(page, 'Memo5');
            const text = await textOf(page, 'Memo5');
            const art = fs.readFileSync(picture).toString('latin1');
            await page.evaluate((art, target) => {
                const transfer = new DataTransfer();
                transfer.items.add(new File([Uint8Array.from(art, (c) => c.charCodeAt(0))], 'logo.nfo'));
                document.querySelector(target).dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
                    cancelable: true }));
            }, art, target);
            await page.waitForFunction(() => document.getElementById('RadioButton2').checked);
            assert.equal(await page.$eval('#Edit2', (field) => field.value), 'logo.nfo');
            assert.equal(await page.$eval('#G2', (group) => group.disabled), false);
            assert.equal(await page.$eval('#sheet [role="img"]', (title) => title.getAttribute('aria-label')), 'title picture');
            assert.equal(await textOf(page, 'Memo5'), text);
        });
    }
});

test('the keyboard alone reaches and fills every field', async (t) => {
    const page = await opened(t);
    const fields = await page.evaluate(() => Array.from(document.querySelectorAll('#form input.cp437, #form .CodeMirror'))
        .map((field) => ({ id: field.id, limit: field.maxLength })));
    const active = () => page.evaluate(() => {
        const element = document.activeElement;
        return { id: element.closest('.CodeMirror')?.id ?? element.id, role: element.getAttribute('role'),
            type: element.type, checked: element.checked, panel: element.closest('[role="tabpanel"]')?.id ?? null };
    });
    await page.keyboard.press('Tab');
    const tabs = await page.$$eval('[role="tab"]', (all) => all.map((tab) => tab.id));
    for (const [index, tab] of tabs.entries()) {
        assert.equal((await active()).id, tab);
        const panel = await page.$eval(`#${tab}`, (element) => element.getAttribute('aria-controls'));
        // Twice through a tab with a choice: the second time the other one is chosen.
        for (let pass = 0; pass < 2; ++pass) {
            let switched = false;
            for (let steps = 0; steps < 60; ++steps) {
                await page.keyboard.press('Tab');
                const now = await active();
                if (now.panel !== panel)
                    break;
                const field = fields.find((field) => field.id === now.id);
                if (field && !(await textOf(page, now.id)).startsWith('k')) {
                    await page.keyboard.down('Control');
                    await page.keyboard.press('a');
                    await page.keyboard.up('Control');
                    await page.keyboard.type(`k${now.id}`.slice(0, field.limit > 0 ? field.limit : undefined));
                }
                if (pass === 1 && now.type === 'radio' && !switched) {
                    await page.keyboard.press('ArrowRight');
                    switched = true;
                }
            }
            // Back to the tab.
            for (let steps = 0; steps < 80 && (await active()).role !== 'tab'; ++steps) {
                await page.keyboard.down('Shift');
                await page.keyboard.press('Tab');
                await page.keyboard.up('Shift');
            }
        }
        if (index + 1 < tabs.length)
            await page.keyboard.press('ArrowRight');
    }
    for (const { id } of fields) {
        const value = await textOf(page, id);
        assert.ok(value.startsWith('k'), `${id}: "${value}"`);
    }
    assert.match(await sheetText(page), /kEdit15/);
});

test('axe-core finds no violations on any tab or dialog', async (t) => {
    const page = await opened(t);
    await openSettings(page, scratchFile('release.VRLP', example));
    await page.waitForFunction(() => document.getElementById('Edit3').value !== '');
    await page.addScriptTag({ content: fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8') });
    const check = async (what) => {
        // axe's own fetch of the style sheets is not allowed from a file URL, and not needed.
        const results = await page.evaluate(() => window.axe.run(document, { preload: false }));
        assert.deepEqual(results.violations.map((violation) =>
            `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target).join(', ')})`), [], what);
    };
    for (const tab of await page.$$eval('[role="tab"]', (all) => all.map((tab) => tab.id))) {
        await page.click(`#${tab}`);
        await check(tab);
    }
    for (const opener of ['#SaveSheetAs', '#Button19']) {
        await chooseTab(page, opener.slice(1));
        await page.click(opener);
        await check(opener);
        await page.keyboard.press('Escape');
    }
});
