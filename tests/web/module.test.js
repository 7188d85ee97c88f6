'use strict';
// The page's session in the module under Node: what the browser tests cannot
// reach easily, a refused file leaving the form and its settings file as they
// were, a form kept and put back with what counts as saved, and the rows the
// sheet is told against the sheet composed whole.
//
//   PLAKARTO_CLI=build/plakarto-cli PLAKARTO_MODULE=build/web/node/plakarto.js node --test tests/web/
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const source = path.resolve(__dirname, '..', '..');
const plakarto = require(path.resolve(process.env.PLAKARTO_MODULE))();
const example = fs.readFileSync(path.join(source, 'examples', 'release.VRLP'));

function session() {
    const told = { log: [], missing: [], pending: 0 };
    const host = {
        log: (entry) => told.log.push(entry.replace(/^.{30}/, '')),
        pictureMissing: (message) => told.missing.push(message),
        programSettings: () => told.settings ?? null,
        storeProgramSettings: (settings) => { told.settings = settings; },
        liveUpdatePending: () => ++told.pending,
    };
    return { page: new plakarto.Session(host), told };
}

function file(name, bytes) {
    return { name, bytes: typeof bytes === 'string' ? Buffer.from(bytes, 'latin1') : bytes };
}

function ok(answer) {
    assert.equal(answer?.error, undefined, answer?.error);
    return answer;
}

// The sheet as the page shows it after each update, row by row.
function follow(page, rows = []) {
    const update = ok(page.liveUpdate());
    for (const change of update.changes) {
        const added = change.added === 0 ? [] : change.markup.split('\n');
        rows.splice(change.at, change.removed, ...added);
    }
    assert.equal(rows.length, update.rows);
    return rows;
}

test('a refused file leaves the form, and the settings file it belongs to, as they were', () => {
    const { page } = session();
    ok(page.openSettings(file('release.VRLP', example)));
    ok(page.enter('Edit6', '2.0'));
    const refused = [
        file('release.VRLP', 'Title-Title=no section\r\n'),
        file('release.VRLP', Buffer.alloc(64 * 1024 * 1024 + 1, 0x20)),
    ];
    for (const bad of refused) {
        const answer = page.openSettings(bad);
        assert.match(answer.error, /release\.VRLP/);
        assert.equal(page.text('Edit6'), '2.0');
        assert.equal(page.text('Edit1'), 'VORLANE LANTERN');
    }
    // Saved, the file keeps the entries of the file it was opened from.
    const saved = Buffer.from(ok(page.saveSettings()).bytes).toString('latin1');
    assert.match(saved, /\r\nRelease-Version=2\.0\r\n/);
    assert.match(saved, /\r\nTitle-FileName=picture\.nfo\r\n/);
    assert.equal(page.modified(), false);

    const picture = page.openPicture(file('picture.nfo', Buffer.alloc(64 * 1024 * 1024 + 1, 0x41)), false);
    assert.match(picture.error, /picture\.nfo/);
    assert.equal(page.text('Edit2'), 'picture.nfo');
    page.delete();
});

test('a kept form comes back with what counts as saved, its picture and its settings file', () => {
    const { page } = session();
    ok(page.openSettings(file('release.VRLP', example)));
    ok(page.openPicture(file('art.nfo', '\xdb\xdb ART \xdb\xdb\r\n'), true));
    ok(page.enter('Memo7', 'Thanks\tto all\n'));
    const kept = ok(page.snapshot());
    const expected = Buffer.from(ok(page.export('nfo')).bytes);
    page.delete();

    const { page: again, told } = session();
    ok(again.restore(kept));
    assert.deepEqual(told.log, [], 'a restored form tells nothing');
    assert.equal(again.displayName(), 'release.VRLP');
    assert.equal(again.modified(), true);
    assert.equal(again.flag('RadioButton2'), true);
    assert.equal(again.text('Memo7'), 'Thanks  to all\n');
    assert.match(again.pictureView(), /ART/);
    assert.ok(Buffer.from(ok(again.export('nfo')).bytes).equals(expected));
    assert.match(again.question(), /"release\.VRLP" has changes/);
    again.delete();
});

test('the rows the sheet is told are those of the sheet composed whole', () => {
    const { page } = session();
    ok(page.openSettings(file('release.VRLP', example)));
    const rows = follow(page);
    const edits = [
        () => page.enter('Edit3', 'Lamp'),
        () => page.replaceLines('Memo5', 1, 1, 'a new second line\nand a third'),
        () => page.replaceLines('Memo5', 0, 3, ''),
        () => page.enter('Edit10', 'see www.plakarto.example for more'),
        () => page.setFlag('RadioButton4', true),
        () => page.setFlag('WrapWords', true),
        () => page.enter('Memo6', `${'long '.repeat(30)}\nwww.plakarto.example/${'x'.repeat(60)}`),
    ];
    for (const edit of edits) {
        ok(edit());
        follow(page, rows);
        // Drawn whole afresh, the same rows.
        const { page: whole } = session();
        ok(whole.restore(ok(page.snapshot())));
        assert.deepEqual(rows, follow(whole), edit.toString());
        whole.delete();
    }
    const update = ok(page.liveUpdate());
    assert.equal(update.titleText, 'VORLANE LANTERN');
    assert.ok(update.titleRows > 0);
    page.delete();
});

test('the export is the same markup as the sheet the page shows', () => {
    const { page } = session();
    ok(page.openSettings(file('release.VRLP', example)));
    const rows = follow(page);
    const html = Buffer.from(ok(page.export('html')).bytes).toString('utf8');
    const shown = html.slice(html.indexOf('<pre id="sheet">') + 16, html.indexOf('</pre>'))
        .replace(/<span role="img" aria-label="[^"]*">|<\/span>/g, '');
    assert.equal(shown, rows.join('\n'));
    // And plakarto-cli writes that page.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'plakarto-module-'));
    fs.writeFileSync(path.join(folder, 'release.VRLP'), example);
    const cli = execFileSync(path.resolve(process.env.PLAKARTO_CLI), ['compose', 'release.VRLP', '-f', 'html', '-o', '-'], { cwd: folder });
    fs.rmSync(folder, { recursive: true });
    assert.equal(html, cli.toString('utf8'));
    page.delete();
});
