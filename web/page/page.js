'use strict';
// The page binds its elements to the module's record: what a field takes, how
// typed text becomes the sheet's bytes, the sheet and every saved file are the
// module's. This file only builds elements and moves text and bytes.

// The fields shown, by settings key, with the window's labels; their kind
// and byte limit come from the module's table of settings keys.
const Fields = [
    { key: 'Title-Title', label: 'Name / Group : ' },
    { key: 'Release-ProgramName', label: 'Program name :  ' },
];

// A module call that failed answers with its message.
function checked(result) {
    if (typeof result === 'string')
        throw new Error(result);
    return result;
}

function say(text) {
    document.getElementById('status').textContent = text;
}

function fieldId(key) {
    return `field-${key}`;
}

// One editor a field: a line, a text of many lines or a check box.
function buildForm(form, fields, keyTable) {
    const keys = new Map(keyTable.map((entry) => [entry.key, entry]));
    const editors = [];
    for (const field of fields) {
        const entry = keys.get(field.key);
        const editor = document.createElement(entry.kind === 'lines' ? 'textarea' : 'input');
        if (entry.kind === 'flag')
            editor.type = 'checkbox';
        else if (entry.kind === 'text')
            editor.type = 'text';
        // One glyph is one byte of the sheet.
        if (entry.limit > 0)
            editor.maxLength = entry.limit;
        editor.id = fieldId(entry.key);
        editor.name = entry.key;
        editor.spellcheck = false;
        const label = document.createElement('label');
        label.htmlFor = editor.id;
        label.textContent = field.label;
        form.append(label, editor);
        editors.push({ entry, editor });
    }
    return editors;
}

function showValue(record, { entry, editor }) {
    const value = record.get(entry.key);
    if (entry.kind === 'flag')
        editor.checked = value === '1';
    else
        editor.value = value;
}

// The sheet in a shadow tree of its own, so that the export's style sheet
// styles it alone; the font is declared in the page, where it is used.
function sheetView(host, module) {
    const fontFace = document.createElement('style');
    fontFace.textContent = module.cellFontFace();
    document.head.append(fontFace);
    const root = host.attachShadow({ mode: 'open' });
    const style = document.createElement('style');
    const pre = document.createElement('pre');
    pre.id = 'sheet';
    root.append(style, pre);
    // A link of the sheet opens beside the form instead of in its place.
    root.addEventListener('click', (event) => {
        const link = event.target.closest('a');
        if (!link)
            return;
        event.preventDefault();
        window.open(link.href, '_blank', 'noopener,noreferrer');
    });
    return (sheet) => {
        if (style.textContent !== sheet.style)
            style.textContent = sheet.style;
        pre.innerHTML = sheet.markup;
    };
}

function download(bytes, name, binary) {
    const blob = new Blob([bytes], { type: binary ? 'application/octet-stream' : 'text/plain' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

async function readFile(input) {
    const file = input.files[0];
    input.value = '';
    return file ? { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) } : null;
}

async function start() {
    const module = await PlakartoModule();
    const record = new module.Record();
    const editors = buildForm(document.getElementById('fields'), Fields, module.settingsKeys());
    const paint = sheetView(document.getElementById('sheet'), module);
    let settingsName = 'release.VRLP';

    const refresh = () => {
        try {
            const sheet = checked(record.sheet());
            paint(sheet);
            say(sheet.messages.join('\n'));
        } catch (error) {
            say(error.message);
        }
    };
    const showRecord = () => {
        for (const editor of editors)
            showValue(record, editor);
        refresh();
    };

    for (const bound of editors) {
        const { entry, editor } = bound;
        editor.addEventListener('input', () => {
            const typed = entry.kind === 'flag' ? (editor.checked ? '1' : '0') : editor.value;
            const entered = record.set(entry.key, typed);
            if (typeof entered === 'string') {
                showValue(record, bound);
                say(entered);
                return;
            }
            // What the conversion changed shows in the field.
            const shown = entered.text.replace(/\r\n/g, '\n');
            if (entry.kind !== 'flag' && shown !== editor.value) {
                const caret = editor.selectionStart + shown.length - editor.value.length;
                editor.value = shown;
                editor.setSelectionRange(caret, caret);
            }
            refresh();
            if (entered.message)
                say(entered.message);
        });
    }

    document.getElementById('open-settings').addEventListener('change', async (event) => {
        const file = await readFile(event.target);
        if (!file)
            return;
        const refused = record.open(file.bytes, file.name);
        if (refused)
            return say(refused);
        settingsName = file.name;
        showRecord();
    });
    document.getElementById('open-picture').addEventListener('change', async (event) => {
        const file = await readFile(event.target);
        if (!file)
            return;
        const refused = record.openPicture(file.bytes, file.name);
        if (refused)
            return say(refused);
        refresh();
    });

    const downloads = document.getElementById('downloads');
    for (const format of module.formats()) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = `Save ${format.description}`;
        button.dataset.format = format.name;
        button.addEventListener('click', () => {
            try {
                const base = settingsName.replace(/\.[^.]*$/, '');
                const name = format.name === 'diz' ? 'FILE_ID.DIZ'
                    : format.name === 'settings' ? settingsName : `${base}.${format.extension}`;
                download(checked(record.export(format.name)), name, format.binary);
            } catch (error) {
                say(error.message);
            }
        });
        downloads.append(button);
    }

    showRecord();
    document.body.dataset.ready = 'true';
    performance.mark('plakarto-ready');
}

start().catch((error) => say(`The page could not start: ${error.message}`));
