'use strict';
// The module's files against plakarto-cli's for the same record and picture:
// every format byte for byte.
//
//   PLAKARTO_CLI=build/plakarto-cli PLAKARTO_MODULE=build/web/node/plakarto.js node --test tests/web/
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const source = path.resolve(__dirname, '..', '..');
const cli = process.env.PLAKARTO_CLI;
const plakarto = require(path.resolve(process.env.PLAKARTO_MODULE))();

const example = fs.readFileSync(path.join(source, 'examples', 'release.VRLP'));
const picture = fs.readFileSync(path.join(source, 'examples', 'picture.nfo'));
const sheetFormats = ['nfo', 'utf8', 'png', 'svg', 'html'];

function cp437(text) {
    return Buffer.from(text, 'latin1');
}

// The example with `entries` (settings-file lines, code page 437) in place of
// its own lines of those keys, or else at the end of its section.
function exampleWith(entries) {
    const keyOf = (line) => line.slice(0, line.indexOf('='));
    const lines = example.toString('latin1').split('\r\n');
    for (const entry of entries) {
        const at = lines.findIndex((line) => keyOf(line) === keyOf(entry));
        if (at >= 0)
            lines[at] = entry;
        else
            lines.splice(lines.findLastIndex((line) => line !== '') + 1, 0, entry);
    }
    return cp437(lines.join('\r\n'));
}

const longDescription = Array.from({ length: 10000 }, (_, k) =>
    `Line ${k + 1}: ${'the lamp dims and wakes the screen '.repeat(1 + (k % 3))}`.trimEnd()).join('\n') + '\n';

// Each record as a settings file (and its picture beside it), what the form
// types into it, and what plakarto-cli is given for the same.
const records = [
    { name: 'the example', settings: example, picture },
    {
        name: 'a 10,000-line description',
        settings: example,
        picture,
        typed: { 'Information-Text': longDescription },
        cli: ['--text', 'Information-Text=description.txt'],
        files: { 'description.txt': longDescription },
    },
    { name: 'a picture title', settings: exampleWith(['Title-Text=0']), picture },
    {
        // Stored and used whole, as every reader of settings files uses it.
        name: 'a value longer than its field from a settings file',
        settings: exampleWith([`Release-ProgramName=${'p'.repeat(70)}`, 'Release-Version=1.2.3.4.5.6.7.8.9.10.11']),
        picture,
    },
    {
        name: 'a UTF-16 title picture',
        settings: exampleWith(['Title-Text=0']),
        picture: Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('╔══╗\r\n║☺ ║\r\n╚══╝\r\n', 'utf16le')]),
    },
    {
        name: 'an ANSI art title',
        settings: exampleWith(['Title-Text=0']),
        picture: cp437('\x1b[0;1;33m\xdc\xdc\xdc\x1b[44m   \x1b[0m ANSI\r\n\x1b[2C\x1b[31m\xdb\xdb\x1b[s\x1b[1A\x1b[u!\r\n'),
    },
    {
        name: 'code page 437 bytes in the settings file',
        settings: exampleWith(['Title-Title=CAF\x90 \xb0\xb1\xb2 \x01', 'Release-Fill=\xfa', 'Greethings-Text (0)=\xc9\xcd\xbb \x82t\xe9']),
        picture,
    },
    {
        // The glyphs of those bytes as the browser gives them, and a
        // look-alike for a character code page 437 lacks.
        name: 'non-ASCII text typed into the form',
        settings: example,
        picture,
        typed: { 'Title-Title': 'CAFÉ ░▒▓ ☺', 'Title-WordAfter': 'presents…', 'Greethings-Text': '╔═╗ étΘ\n' },
        cli: ['--set', 'Title-WordAfter=presents...', '--text', 'Greethings-Text=greetings.txt'],
        cliSettings: exampleWith(['Title-Title=CAF\x90 \xb0\xb1\xb2 \x01']),
        files: { 'greetings.txt': cp437('\xc9\xcd\xbb \x82t\xe9\n') },
    },
];

function folderOf(record) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'plakarto-web-'));
    fs.writeFileSync(path.join(folder, 'release.VRLP'), record.cliSettings ?? record.settings);
    fs.writeFileSync(path.join(folder, 'picture.nfo'), record.picture);
    for (const [name, bytes] of Object.entries(record.files ?? {}))
        fs.writeFileSync(path.join(folder, name), bytes);
    return folder;
}

function runCli(folder, args) {
    execFileSync(cli, args, { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
}

// plakarto-cli's file of each format for the record.
function cliFiles(record) {
    const folder = folderOf(record);
    const given = record.cli ?? [];
    const files = {};
    for (const format of sheetFormats) {
        runCli(folder, ['compose', 'release.VRLP', ...given, '-f', format, '-o', `out.${format}`]);
        files[format] = fs.readFileSync(path.join(folder, `out.${format}`));
    }
    runCli(folder, ['diz', 'release.VRLP', ...given, '-o', 'FILE_ID.DIZ']);
    files.diz = fs.readFileSync(path.join(folder, 'FILE_ID.DIZ'));
    // Saved over a copy of the opened file, as the page saves over it.
    fs.copyFileSync(path.join(folder, 'release.VRLP'), path.join(folder, 'saved.VRLP'));
    runCli(folder, ['settings', 'release.VRLP', ...given, '-o', 'saved.VRLP']);
    files.settings = fs.readFileSync(path.join(folder, 'saved.VRLP'));
    fs.rmSync(folder, { recursive: true });
    return files;
}

function opened(record) {
    const page = new plakarto.Record();
    assert.equal(page.open(record.settings, 'release.VRLP'), '');
    if (record.picture)
        assert.equal(page.openPicture(record.picture, 'picture.nfo'), '');
    for (const [key, text] of Object.entries(record.typed ?? {})) {
        const entered = page.set(key, text);
        assert.equal(typeof entered, 'object', `${key}: ${entered}`);
    }
    return page;
}

function exported(page, format) {
    const bytes = page.export(format);
    assert.ok(bytes instanceof Uint8Array, `${format}: ${bytes}`);
    return Buffer.from(bytes);
}

test('the formats are the sheet formats, the FILE_ID.DIZ and the settings file', () => {
    assert.deepEqual(plakarto.formats().map((format) => format.name), [...sheetFormats, 'diz', 'settings']);
});

for (const record of records) {
    test(`every file of ${record.name} is plakarto-cli's`, () => {
        const expected = cliFiles(record);
        const page = opened(record);
        for (const [format, bytes] of Object.entries(expected))
            assert.ok(exported(page, format).equals(bytes), `${format} differs from plakarto-cli's`);
        page.delete();
    });
}

test('a file that cannot be read is refused as plakarto-cli refuses it, and the record stays', (t) => {
    const refused = [{ name: 'no settings file', bytes: cp437('Title-Title=VORLANE\r\n') }];
    for (const file of refused) {
        const folder = folderOf({ settings: file.bytes, picture });
        const run = spawnSync(cli, ['compose', 'release.VRLP', '-o', 'out.NFO'], { cwd: folder, encoding: 'utf8' });
        fs.rmSync(folder, { recursive: true });
        const page = opened({ settings: example, picture });
        const message = page.open(file.bytes, 'release.VRLP');
        t.diagnostic(`${file.name}: ${message}`);
        assert.equal(run.status, 2, file.name);
        assert.notEqual(message, '', file.name);
        assert.ok(run.stderr.includes(message), `${file.name}: "${run.stderr}" does not say "${message}"`);
        assert.equal(page.get('Release-Version'), '1.2', file.name);
        page.delete();
    }
});

test('a picture the page was not given stays named in the saved settings file', () => {
    const page = new plakarto.Record();
    assert.equal(page.open(example, 'release.VRLP'), '');
    const saved = Buffer.from(page.export('settings')).toString('latin1');
    assert.match(saved, /\r\nTitle-FileName=picture\.nfo\r\n/);
    page.delete();
});

test('typed text is taken through the conversion of entered text', () => {
    const page = new plakarto.Record();
    const cases = [
        { key: 'Title-Title', typed: 'A\tB “Q”', text: 'A       B "Q"', message: true },
        { key: 'Information-Text', typed: 'one\r\ntwo\rthree\n', text: 'one\r\ntwo\r\nthree\r\n', message: false },
        { key: 'Release-Tools', typed: '0', text: '0', message: false },
    ];
    for (const { key, typed, text, message } of cases) {
        const entered = page.set(key, typed);
        assert.equal(entered.text, text, key);
        assert.equal(entered.message !== '', message, `${key}: ${entered.message}`);
        assert.equal(page.get(key), text, key);
    }
    const refused = [
        ['Title-Title', 'two\nlines'],
        ['Release-Tools', 'yes'],
        ['No-Such-Key', 'x'],
    ];
    for (const [key, typed] of refused)
        assert.equal(typeof page.set(key, typed), 'string', key);
    page.delete();
});
