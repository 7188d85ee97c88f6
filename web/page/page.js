'use strict';
// The page binds the form (written from the main window's form) to the
// module's editing session: what a field takes, how typed text becomes the
// sheet's bytes, the sheet's rows, the questions and every saved file are the
// session's. This file moves text, bytes and rows between them and the page.

// What the browser keeps over a reload.
const StoredForm = 'plakarto.form';
const StoredSettings = 'plakarto.settings';
// The first choice of the title's letters, as the desktop offers it.
const BandChoice = 'Shaded band';

const byId = (id) => document.getElementById(id);

// Bytes as a string of one character per byte, for local storage, and back.
function bytesToText(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return text;
}
function textToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i)
        bytes[i] = text.charCodeAt(i);
    return bytes;
}

function download(file, binary) {
    const blob = new Blob([file.bytes], { type: binary ? 'application/octet-stream' : 'text/plain' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file.name;
    document.body.append(link);
    link.click();
    // Kept a while: the browser takes the file after this task.
    setTimeout(() => {
        link.remove();
        URL.revokeObjectURL(link.href);
    }, 60000);
}

// A chosen or dropped file's bytes; an error of the form's when the browser
// cannot read it (gone, or changed since it was chosen).
async function readFile(file) {
    try {
        return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (error) {
        return { error: `Cannot open ${file.name}: ${error.message}` };
    }
}

// The sheet: one block per row, drawn with the export's markup, the title's
// rows in one picture that a screen reader names instead, as the export does.
// The other rows are held in runs of a few hundred that the browser lays out
// and paints only when they are in view, so that a changed row costs the same
// in a sheet of any length.
const RunRows = 256;

class TSheet {
    constructor(pre, style) {
        const rules = document.createElement('style');
        rules.textContent = `${style.fontFace}\n#sheet,.console,.cp437,button[data-glyph]{${style.block}}\n#sheet a{${style.link}}`;
        document.head.append(rules);
        this.pre = pre;
        this.title = pre.firstElementChild;
        this.rows = [];
        this.marked = [];
        // A link of the sheet opens beside the form instead of in its place.
        pre.addEventListener('click', (event) => {
            const link = event.target.closest('a');
            if (!link)
                return;
            event.preventDefault();
            window.open(link.href, '_blank', 'noopener,noreferrer');
        });
    }

    static rowsOf(markup, count) {
        const holder = document.createElement('div');
        holder.innerHTML = count === 0 ? '' : `<span class="row">${markup.split('\n').join('</span><span class="row">')}</span>`;
        return Array.from(holder.children);
    }

    static newRun() {
        const run = document.createElement('span');
        run.className = 'run';
        return run;
    }

    apply(update) {
        const touched = new Set();
        if (update.whole) {
            this.title.replaceChildren();
            this.pre.replaceChildren(this.title);
            this.rows = [];
            this.marked = [];
        }
        for (const change of update.changes) {
            const rows = TSheet.rowsOf(change.markup, change.added);
            for (const row of this.rows.slice(change.at, change.at + change.removed)) {
                touched.add(row.parentNode);
                row.remove();
            }
            const after = this.rows[change.at + change.removed];
            if (after) {
                after.before(...rows);
                touched.add(after.parentNode);
            } else {
                this.append(rows, touched);
            }
            this.rows.splice(change.at, change.removed, ...rows);
        }
        this.placeTitle(update.titleRows, update.titleText, touched);
        for (const run of touched)
            this.resize(run);
        this.mark(update.markFirst, update.markCount);
    }

    append(rows, touched) {
        for (let at = 0; at < rows.length;) {
            let run = this.pre.lastElementChild;
            if (run === this.title || run.childElementCount >= RunRows) {
                run = TSheet.newRun();
                this.pre.append(run);
            }
            const room = RunRows - run.childElementCount;
            run.append(...rows.slice(at, at + room));
            touched.add(run);
            at += room;
        }
    }

    // A run as high as its rows, told to the browser for when it is out of
    // view; an empty one goes, and a long one is cut in two.
    resize(run) {
        if (run === this.title || !run.isConnected)
            return;
        if (run.childElementCount === 0) {
            run.remove();
            return;
        }
        while (run.childElementCount > 2 * RunRows) {
            const rest = TSheet.newRun();
            rest.append(...Array.from(run.children).slice(RunRows));
            run.after(rest);
            this.resize(rest);
        }
        run.style.containIntrinsicBlockSize = `${run.childElementCount}em`;
    }

    // The title's rows in the picture, the others after it.
    placeTitle(count, text, touched) {
        if (text)
            this.title.setAttribute('aria-label', text);
        else
            this.title.removeAttribute('aria-label');
        this.title.setAttribute('role', count > 0 ? 'img' : 'none');
        const rows = this.rows;
        if (this.title.childElementCount === count && (count === 0 || rows[count - 1].parentNode === this.title)
            && (rows.length === count || rows[count].parentNode !== this.title))
            return;
        for (const row of rows.slice(0, count))
            if (row.parentNode !== this.title)
                touched.add(row.parentNode);
        this.title.replaceChildren(...rows.slice(0, count));
        // Rows that were in the picture and are no longer start the runs.
        let placed = count;
        while (placed < rows.length && !rows[placed].parentNode)
            ++placed;
        if (placed > count) {
            let run = this.title.nextElementSibling;
            if (!run) {
                run = TSheet.newRun();
                this.pre.append(run);
            }
            run.prepend(...rows.slice(count, placed));
            touched.add(run);
        }
    }

    mark(first, count) {
        for (const row of this.marked)
            row.classList.remove('marked');
        this.marked = this.rows.slice(first, first + count);
        for (const row of this.marked)
            row.classList.add('marked');
        const top = this.marked[0];
        if (!top)
            return;
        // Into view within the sheet's own scrolling, the page stays where it is.
        const view = this.pre.parentElement;
        const rowTop = top.getBoundingClientRect().top - view.getBoundingClientRect().top + view.scrollTop;
        const rowBottom = rowTop + top.offsetHeight * this.marked.length;
        if (rowTop < view.scrollTop || rowBottom > view.scrollTop + view.clientHeight)
            view.scrollTop = Math.max(0, rowTop - view.clientHeight / 3);
    }
}

// The multi-line editors: Debian's CodeMirror in place of the form's
// textareas, since a textarea lays out its whole text on every key and
// CodeMirror only the lines in view. Each edit is told to the session as the
// whole lines it replaces before the editor shows it, and the editor shows
// what the session took of them instead, within the same edit, so that one
// undo takes back both.
const EditorKeys = {
    // Tab and Shift+Tab go through the form, as in the window.
    Tab: false,
    'Shift-Tab': false,
    // A new line, without the indent of the line before.
    Enter: (cm) => cm.replaceSelection('\n', 'end', '+input'),
};

class TTextEditor {
    // `enter(first, removed, typed)` tells the session that lines [first,
    // first + removed) are now the lines `typed`, and answers what it took.
    constructor(textarea, enter) {
        const labels = Array.from(textarea.labels);
        this.cm = CodeMirror((wrapper) => textarea.replaceWith(wrapper), {
            // Its input is a textarea, which takes each input as it comes.
            inputStyle: 'textarea',
            lineWrapping: textarea.wrap === 'soft',
            spellcheck: false,
            autocorrect: false,
            autocapitalize: false,
            extraKeys: EditorKeys,
            // A file dropped on it is opened, as anywhere on the page.
            allowDropFileTypes: [],
        });
        const wrapper = this.cm.getWrapperElement();
        wrapper.id = textarea.id;
        wrapper.classList.add(...textarea.classList);
        // The form's label, or what names the textarea, names the input.
        const input = this.cm.getInputField();
        input.id = `${textarea.id}-input`;
        for (const label of labels)
            label.htmlFor = input.id;
        for (const name of ['aria-labelledby', 'title'])
            if (textarea.hasAttribute(name))
                input.setAttribute(name, textarea.getAttribute(name));
        if (textarea.title)
            wrapper.title = textarea.title;
        this.cm.on('beforeChange', (cm, change) => this.entering(change, enter));
        // Measured again when its tab shows it or it is resized.
        new ResizeObserver(() => this.cm.refresh()).observe(wrapper);
    }

    get element() {
        return this.cm.getWrapperElement();
    }

    // The text of a loaded record, with nothing before it to undo.
    show(text) {
        if (this.cm.getValue() === text)
            return;
        this.cm.setValue(text);
        this.cm.clearHistory();
    }

    entering(change, enter) {
        if (change.origin === 'setValue'
            || (change.text.length === 1 && change.text[0] === '' && CodeMirror.cmpPos(change.from, change.to) === 0))
            return;
        const { from, to } = change;
        const before = this.cm.getLine(from.line).slice(0, from.ch);
        const after = this.cm.getLine(to.line).slice(to.ch);
        const typed = before + change.text.join('\n') + after;
        const entered = enter(from.line, to.line - from.line + 1, typed);
        // Undo and redo bring back text the session took before.
        if (!change.update)
            return;
        // A failure is shown; the editor keeps the text the session has.
        if (!entered) {
            change.cancel();
            return;
        }
        if (!entered.changed)
            return;
        // The session's lines in place of those typed, from where they differ
        // to the text after the caret, which the caret stays before.
        const text = entered.text;
        const tail = text.endsWith(after) ? after.length : 0;
        const head = text.startsWith(before) && before.length + tail <= text.length ? before.length : 0;
        change.update(CodeMirror.Pos(from.line, head), tail > 0 ? to : CodeMirror.Pos(to.line),
            text.slice(head, text.length - tail).split('\n'));
    }
}

class TPage {
    constructor(module) {
        this.module = module;
        this.productName = document.title;
        this.sheet = new TSheet(byId('sheet'), module.rowStyle());
        this.pendingUpdate = false;
        this.session = new module.Session({
            log: (entry) => this.log(entry),
            pictureMissing: (message) => this.showError(message),
            programSettings: () => JSON.parse(localStorage.getItem(StoredSettings) ?? 'null'),
            storeProgramSettings: (settings) => this.store(StoredSettings, JSON.stringify(settings)),
            liveUpdatePending: () => this.scheduleUpdate(),
        });
        this.fields = module.formFields();
        // The multi-line editors by their names in the form.
        this.texts = new Map();
        this.bindFields();
        this.bindTabs();
        this.bindCommands();
        this.bindDrop();
    }

    log(entry) {
        const item = document.createElement('li');
        item.textContent = entry;
        const log = byId('L1');
        log.append(item);
        log.scrollTop = log.scrollHeight;
    }

    showError(message) {
        byId('error').textContent = message;
    }

    // What a call of the session answered; a failure is shown and null returned.
    checked(answer) {
        if (answer?.error !== undefined) {
            this.showError(answer.error);
            return null;
        }
        return answer;
    }

    store(name, value) {
        try {
            localStorage.setItem(name, value);
            return true;
        } catch {
            return false;
        }
    }

    scheduleUpdate() {
        if (this.pendingUpdate)
            return;
        this.pendingUpdate = true;
        queueMicrotask(() => this.update());
    }

    update() {
        this.pendingUpdate = false;
        const update = this.checked(this.session.liveUpdate());
        if (update)
            this.sheet.apply(update);
        this.showName();
        this.keepSoon();
    }

    editor(field) {
        const element = this.texts.get(field.editor)?.element ?? byId(field.editor);
        if (!element)
            throw new Error(`the form has no editor ${field.editor}`);
        return element;
    }

    // Every editor shows the record; the groups of the mode not chosen take no input.
    show() {
        for (const field of this.fields) {
            const element = this.editor(field);
            switch (field.kind) {
            case 'flag':
                element.checked = this.session.flag(field.editor);
                break;
            case 'choice':
                element.checked = this.session.flag(field.editor);
                byId(field.offEditor).checked = !element.checked;
                break;
            case 'font':
                this.showFont(element, this.session.text(field.editor));
                break;
            case 'text':
                this.texts.get(field.editor).show(this.session.text(field.editor));
                break;
            default: {
                const text = this.session.text(field.editor);
                if (element.value !== text)
                    element.value = text;
            }
            }
        }
        this.showModes();
        this.showPicture();
    }

    // The settings file's name, marked while the form has changes it lacks, as the window's caption.
    showName() {
        const name = `${this.session.displayName()}${this.session.modified() ? '*' : ''}`;
        byId('file-name').textContent = name;
        document.title = `${name} - ${this.productName}`;
    }

    showFont(select, font) {
        const choices = [['', BandChoice]];
        if (font)
            choices.push([font, font]);
        select.replaceChildren(...choices.map(([value, text]) => new Option(text, value, false, value === font)));
        const sample = byId('FontSample');
        sample.textContent = this.session.fontSample();
        sample.hidden = sample.textContent === '';
    }

    showModes() {
        for (const group of document.querySelectorAll('fieldset[data-mode]'))
            group.disabled = !byId(group.dataset.mode).checked;
    }

    showPicture() {
        byId('Memo3').textContent = this.session.pictureView();
        byId('Edit2').value = this.session.text('Edit2');
    }

    bindFields() {
        for (const field of this.fields) {
            const element = this.editor(field);
            switch (field.kind) {
            case 'line':
                this.bindLine(field, element);
                break;
            case 'text':
                this.bindLines(field, element);
                break;
            case 'flag':
                element.addEventListener('change', () => this.session.setFlag(field.editor, element.checked));
                break;
            case 'choice':
                for (const id of [field.editor, field.offEditor]) {
                    byId(id).addEventListener('change', (event) => {
                        this.session.setFlag(id, event.target.checked);
                        this.showModes();
                    });
                }
                break;
            case 'font':
                element.addEventListener('change', () => {
                    this.session.enter(field.editor, element.value);
                    this.showFont(element, element.value);
                });
                break;
            }
        }
        // The fill buttons set the title's fill to their byte.
        for (const button of byId('GroupBox2').querySelectorAll('button[data-glyph]'))
            button.addEventListener('click', () => this.enter('Memo2', button.dataset.glyph));
    }

    bindLine(field, element) {
        if (field.limit > 0)
            element.maxLength = field.limit;
        this.markDanger(field, element);
        element.addEventListener('input', () => this.entered(field, element));
        // A fill of one byte is replaced by the next one typed.
        if (field.limit === 1)
            element.addEventListener('focus', () => element.select());
    }

    // A multi-line editor tells the session only the lines an edit replaced,
    // so that a key costs the same in a text of any length.
    bindLines(field, textarea) {
        const editor = new TTextEditor(textarea, (first, removed, typed) => {
            const entered = this.checked(this.session.replaceLines(field.editor, first, removed, typed));
            if (entered)
                this.showError(entered.notice);
            return entered;
        });
        this.texts.set(field.editor, editor);
        this.markDanger(field, editor.element);
    }

    markDanger(field, element) {
        if (field.dangerColumn > 0) {
            element.style.setProperty('--danger', field.dangerColumn);
            element.classList.add('danger');
        }
    }

    enter(editor, text) {
        const element = byId(editor);
        element.value = text;
        element.dispatchEvent(new Event('input'));
    }

    entered(field, element) {
        const entered = this.checked(this.session.enter(field.editor, element.value));
        if (!entered)
            return;
        if (entered.changed) {
            const caret = element.selectionStart + entered.text.length - element.value.length;
            element.value = entered.text;
            if (document.activeElement === element)
                element.setSelectionRange(Math.max(caret, 0), Math.max(caret, 0));
        }
        if (field.limit === 1 && document.activeElement === element)
            element.select();
        this.showError(entered.notice);
    }

    bindTabs() {
        const tabs = Array.from(document.querySelectorAll('[role="tab"]'));
        const choose = (tab) => {
            for (const other of tabs) {
                const chosen = other === tab;
                other.setAttribute('aria-selected', String(chosen));
                other.tabIndex = chosen ? 0 : -1;
                byId(other.getAttribute('aria-controls')).hidden = !chosen;
            }
        };
        for (const tab of tabs) {
            tab.addEventListener('click', () => choose(tab));
            tab.addEventListener('keydown', (event) => {
                const at = tabs.indexOf(tab);
                const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: tabs.length - 1 }[event.key];
                if (to === undefined)
                    return;
                event.preventDefault();
                const next = tabs[(to + tabs.length) % tabs.length];
                choose(next);
                next.focus();
            });
        }
        // An access key chooses its tab, as in the window.
        for (const tab of tabs)
            tab.addEventListener('focus', () => choose(tab));
    }

    // Before a file replaces the form: the session's question, answered in a dialog.
    async mayDropChanges() {
        const question = this.session.question();
        if (!question)
            return true;
        const dialog = byId('question');
        byId('question-text').textContent = question;
        dialog.returnValue = 'cancel';
        dialog.showModal();
        await new Promise((resolve) => dialog.addEventListener('close', resolve, { once: true }));
        return dialog.returnValue === 'discard' || (dialog.returnValue === 'save' && this.saveSettings());
    }

    saveSettings() {
        const saved = this.checked(this.session.saveSettings());
        if (!saved)
            return false;
        download(saved, false);
        this.showName();
        this.keepNow();
        return true;
    }

    exportSheet(format, binary) {
        const file = this.checked(this.session.export(format));
        if (file)
            download(file, binary);
    }

    // Files are taken one at a time, in the order they came: the question
    // about one, its answer (which reaches the page a task after the dialog
    // closes) and its reading end before the next file is looked at.
    takeInTurn(work) {
        this.fileTurn = (this.fileTurn ?? Promise.resolve()).then(work).catch((error) => this.showError(String(error)));
        return this.fileTurn;
    }

    openSettings(file) {
        return this.takeInTurn(() => this.openSettingsNow(file));
    }

    openPicture(file, pictureMode) {
        return this.takeInTurn(() => this.openPictureNow(file, pictureMode));
    }

    async openSettingsNow(file) {
        if (!(await this.mayDropChanges()))
            return;
        const read = this.checked(await readFile(file));
        const opened = read && this.checked(this.session.openSettings(read));
        if (!opened?.loaded)
            return;
        this.showError('');
        this.show();
        this.keepNow();
    }

    async openPictureNow(file, pictureMode) {
        const read = this.checked(await readFile(file));
        const opened = read && this.checked(this.session.openPicture(read, pictureMode));
        if (!opened)
            return;
        this.showError('');
        this.show();
        this.keepNow();
    }

    bindCommands() {
        const formats = this.module.exporters();
        const exporter = (name) => formats.find((format) => format.name === name);
        const settingsInput = byId('open-settings');
        const pictureInput = byId('open-picture');
        const takeFile = (input, use) => input.addEventListener('change', () => {
            const file = input.files[0];
            input.value = '';
            if (file)
                use(file);
        });
        takeFile(settingsInput, (file) => this.openSettings(file));
        takeFile(pictureInput, (file) => this.openPicture(file, false));

        const commands = {
            BitBtn4: () => this.exportSheet('nfo', exporter('nfo').binary),
            BitBtn3: () => settingsInput.click(),
            BitBtn1: () => this.saveSettings(),
            BitBtn6: () => this.checked(this.session.make()),
            SaveSheetAs: () => byId('formats').showModal(),
            Button17: () => pictureInput.click(),
            Button19: () => byId('picker').showModal(),
            ButtonDizSave: () => this.exportSheet('diz', false),
            ButtonDizPreview: () => {
                const diz = this.checked(this.session.dizText());
                if (diz) {
                    byId('diz-text').textContent = diz.text;
                    byId('diz').showModal();
                }
            },
        };
        for (const [id, run] of Object.entries(commands))
            byId(id).addEventListener('click', run);

        // "Save sheet as...": every format of the exporter table.
        byId('formats-title').textContent = byId('SaveSheetAs').textContent;
        const list = byId('format-list');
        for (const format of formats) {
            const button = document.createElement('button');
            button.value = format.name;
            button.dataset.format = format.name;
            button.textContent = `${format.description} (.${format.extension})`;
            list.append(button);
        }
        const cancel = document.createElement('button');
        cancel.value = '';
        cancel.textContent = 'Cancel';
        list.append(cancel);
        byId('formats').addEventListener('close', () => {
            const chosen = exporter(byId('formats').returnValue);
            byId('formats').returnValue = '';
            if (chosen)
                this.exportSheet(chosen.name, chosen.binary);
        });

        // "&Other ASCII": the picker's fifteen bytes are the Title tab's; closed
        // without one, the release fill is a single space.
        const picker = byId('picker');
        const grid = byId('picker-grid');
        for (const button of byId('GroupBox2').querySelectorAll('button[data-glyph]')) {
            const pick = button.cloneNode(true);
            pick.id = `pick-${button.id}`;
            pick.addEventListener('click', () => {
                picker.returnValue = pick.dataset.glyph;
                picker.close(pick.dataset.glyph);
            });
            grid.append(pick);
        }
        picker.addEventListener('close', () => {
            this.enter('Edit19', picker.returnValue || ' ');
            picker.returnValue = '';
            byId('Edit19').focus();
        });
    }

    bindDrop() {
        document.addEventListener('dragover', (event) => event.preventDefault());
        document.addEventListener('drop', (event) => {
            event.preventDefault();
            const file = event.dataTransfer?.files[0];
            if (!file)
                return;
            if (this.module.isArtFile(file.name))
                this.openPicture(file, true);
            else
                this.openSettings(file);
        });
    }

    // The form over a reload: kept soon after a change, and as the page goes.
    keepSoon() {
        clearTimeout(this.keepTimer);
        this.keepTimer = setTimeout(() => this.keepNow(), 500);
    }

    keepNow() {
        clearTimeout(this.keepTimer);
        const snapshot = this.checked(this.session.snapshot());
        if (!snapshot)
            return;
        const asText = (file) => file && { name: file.name, bytes: bytesToText(file.bytes) };
        const kept = JSON.stringify({ record: asText(snapshot.record), settings: asText(snapshot.settings),
            picture: asText(snapshot.picture) });
        if (!this.store(StoredForm, kept)) {
            // A form kept from before would come back in place of this one.
            localStorage.removeItem(StoredForm);
            if (!this.toldTooLarge)
                this.showError('This form is too large for the browser to keep it over a reload: save its settings file.');
            this.toldTooLarge = true;
        }
    }

    restore() {
        const kept = JSON.parse(localStorage.getItem(StoredForm) ?? 'null');
        if (!kept)
            return;
        const asBytes = (file) => file && { name: file.name, bytes: textToBytes(file.bytes) };
        this.checked(this.session.restore({ record: asBytes(kept.record), settings: asBytes(kept.settings),
            picture: asBytes(kept.picture) }));
    }

    start() {
        this.restore();
        this.show();
        this.update();
        addEventListener('pagehide', () => this.keepNow());
        byId('form').inert = false;
        document.body.dataset.ready = 'true';
        performance.mark('plakarto-ready');
    }
}

PlakartoModule()
    .then((module) => new TPage(module).start())
    .catch((error) => {
        byId('error').textContent = `The page could not start: ${error.message}`;
    });
