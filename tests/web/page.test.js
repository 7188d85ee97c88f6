'use strict';
// The page in the system's Chromium, opened from a file URL: typing redraws
// the sheet, files open and save as plakarto-cli writes them, the keyboard
// alone fills the form, axe-core finds nothing, and no request leaves the page.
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
const pageUrl = pathToFileURL(path.resolve(process.env.PLAKARTO_PAGE)).href;
const example = path.join(source, 'examples', 'release.VRLP');

let chromium;
test.before(async () => {
    chromium = await launch();
});
test.after(async () => {
    await chromium?.close();
});

async function opened(t) {
    const opened = await openPage(chromium.browser, pageUrl);
    t.after(async () => {
        assert.deepEqual(opened.left, [], 'requests left the page');
        assert.deepEqual(opened.errors, [], 'the page reported errors');
        await opened.page.close();
    });
    return opened.page;
}

// The sheet as a reader gets it: its text, and the title art's name.
function sheetOf(page) {
    return page.evaluate(() => {
        const pre = document.getElementById('sheet').shadowRoot.getElementById('sheet');
        return { text: pre.textContent, title: pre.querySelector('[role="img"]')?.getAttribute('aria-label') ?? '' };
    });
}

test('typing into a field redraws the sheet', async (t) => {
    const page = await opened(t);
    const cases = [
        { field: 'Title-Title', typed: 'NEW GROUP', seen: (sheet) => sheet.title === 'NEW GROUP' },
        { field: 'Release-ProgramName', typed: 'Lamp', seen: (sheet) => sheet.text.includes('Lamp') },
    ];
    for (const { field, typed, seen } of cases) {
        await page.click(`#field-${field}`, { count: 3 });
        await page.keyboard.press('Backspace');
        await page.type(`#field-${field}`, typed);
        assert.ok(seen(await sheetOf(page)), `${field}: ${JSON.stringify(await sheetOf(page))}`);
    }
});

test('a field takes no more than its bytes, and typed text becomes code page 437', async (t) => {
    const page = await opened(t);
    await page.type('#field-Release-ProgramName', 'x'.repeat(60));
    assert.equal(await page.$eval('#field-Release-ProgramName', (field) => field.value.length), 50);
    await page.click('#field-Title-Title', { count: 3 });
    await page.keyboard.press('Backspace');
    await page.type('#field-Title-Title', 'Café…');
    assert.equal(await page.$eval('#field-Title-Title', (field) => field.value), 'Café...');
    assert.equal((await sheetOf(page)).title, 'Café...');
});

test('the keyboard alone reaches and fills every field', async (t) => {
    const page = await opened(t);
    const fields = await page.$$eval('#fields [id^="field-"]', (all) => all.map((field) => field.id));
    await page.focus('#open-picture');
    for (const id of fields) {
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), id);
        await page.keyboard.down('Control');
        await page.keyboard.press('a');
        await page.keyboard.up('Control');
        await page.keyboard.type(`by keys ${id.length}`);
    }
    for (const id of fields)
        assert.equal(await page.$eval(`#${id}`, (field) => field.value), `by keys ${id.length}`);
});

test('an opened settings file saves as plakarto-cli writes it', async (t) => {
    const page = await opened(t);
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'plakarto-page-'));
    t.after(() => fs.rmSync(folder, { recursive: true }));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
    const input = await page.$('#open-settings');
    await input.uploadFile(example);
    await page.waitForFunction(() => document.getElementById('field-Title-Title').value === 'VORLANE LANTERN');

    const saves = [
        { format: 'nfo', file: 'release.nfo', cli: ['compose', example, '-f', 'nfo'] },
        { format: 'png', file: 'release.png', cli: ['compose', example, '-f', 'png'] },
        { format: 'html', file: 'release.html', cli: ['compose', example, '-f', 'html'] },
        { format: 'diz', file: 'FILE_ID.DIZ', cli: ['diz', example] },
    ];
    for (const save of saves) {
        const done = new Promise((resolve) => session.on('Browser.downloadProgress', (event) => {
            if (event.state === 'completed')
                resolve();
        }));
        await page.click(`button[data-format="${save.format}"]`);
        await done;
        const expected = execFileSync(process.env.PLAKARTO_CLI, [...save.cli, '-o', '-'], { stdio: ['ignore', 'pipe', 'ignore'] });
        assert.ok(fs.readFileSync(path.join(folder, save.file)).equals(expected), `${save.file} differs from plakarto-cli's`);
    }
});

test('a file that is no settings file is refused and the form stays', async (t) => {
    const page = await opened(t);
    const input = await page.$('#open-settings');
    await input.uploadFile(path.join(source, 'examples', 'picture.nfo'));
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('is not a settings file'));
    assert.equal(await page.$eval('#field-Release-ProgramName', (field) => field.value), '');
});

test('axe-core finds no violations', async (t) => {
    const page = await opened(t);
    await page.addScriptTag({ content: fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8') });
    // axe's own fetch of the style sheets is not allowed from a file URL, and not needed.
    const results = await page.evaluate(() => window.axe.run(document, { preload: false }));
    assert.deepEqual(results.violations.map((violation) => `${violation.id}: ${violation.help}`), []);
});
