'use strict';
// The browser edition in the system's Chromium: the page's files, its first
// paint from a file URL, and a key typed until the sheet beside the form is
// painted again, with 10,000 and 100,000 description lines. Prints
// "name value" lines for bench/parts/60-web.sh.
//
//   node bench/page-bench.js BUILD-WEB/page
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, openPage } = require('../tests/web/chromium.js');

const folder = path.resolve(process.argv[2]);
const example = fs.readFileSync(path.resolve(__dirname, '..', 'examples', 'release.VRLP'), 'latin1');
const Runs = Number(process.env.RUNS ?? 5);
const Keys = 30;

function withDescription(lines) {
    const text = Array.from({ length: lines },
        (_, k) => `Information-Text (${k})=Line ${k + 1} of the description, with words to wrap`);
    return example.replace(/Information-Text \(\d+\)=.*\r\n/g, '').replace('Information-Title=Description\r\n',
        `Information-Title=Description\r\n${text.join('\r\n')}\r\n`);
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Keys typed into `editor`, each from its keydown until the frame after the
// redrawn sheet is painted (a task queued from the next animation frame runs
// once that frame is drawn).
async function keystrokes(page, editor, atLine) {
    await page.evaluate((editor, atLine) => {
        const element = document.getElementById(editor);
        const tab = element.closest('[role="tabpanel"]');
        if (tab)
            document.getElementById(tab.getAttribute('aria-labelledby')).click();
        // A multi-line editor of the page is CodeMirror's, the one of the floor a textarea.
        const lines = element.CodeMirror;
        if (lines) {
            lines.focus();
            lines.setCursor(atLine, 5);
        } else {
            element.focus();
            let at = element.value.length;
            if (atLine !== undefined) {
                at = 0;
                for (let line = 0; line < atLine; ++line)
                    at = element.value.indexOf('\n', at) + 1;
                at += 5;
            }
            element.setSelectionRange(at, at);
        }
        window.keyTimes = [];
        element.addEventListener('keydown', (event) => {
            const start = event.timeStamp;
            requestAnimationFrame(() => setTimeout(() => window.keyTimes.push(performance.now() - start), 0));
        });
    }, editor, atLine);
    for (let k = 0; k < Keys; ++k) {
        await page.keyboard.press(k % 3 === 2 ? 'Backspace' : 'x');
        await page.waitForFunction((count) => window.keyTimes.length === count, { polling: 2 }, k + 1);
        // Keys at any moment of a frame, not just after one.
        await new Promise((resolve) => setTimeout(resolve, Math.random() * 17));
    }
    // The first keys warm the page up.
    return median(await page.evaluate(() => window.keyTimes.slice(5)));
}

(async () => {
    let total = 0;
    for (const name of fs.readdirSync(folder).sort()) {
        const size = fs.statSync(path.join(folder, name)).size;
        total += size;
        console.log(`file ${name} ${size}`);
    }
    console.log(`files_bytes ${total}`);

    const chromium = await launch();
    const url = pathToFileURL(path.join(folder, 'index.html')).href;
    for (let run = 0; run < Runs; ++run) {
        const context = await chromium.browser.createBrowserContext();
        const { page } = await openPage(context, url);
        const timing = await page.evaluate(() => ({
            paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
            ready: performance.getEntriesByName('plakarto-ready')[0]?.startTime,
        }));
        console.log(`first_paint_ms ${timing.paint.toFixed(1)}`);
        console.log(`ready_ms ${timing.ready.toFixed(1)}`);
        await context.close();
    }
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'plakarto-page-bench-'));
    for (const lines of [10000, 100000]) {
        const file = path.join(scratch, `lines-${lines}.VRLP`);
        fs.writeFileSync(file, withDescription(lines), 'latin1');
        for (let run = 0; run < Runs; ++run) {
            const context = await chromium.browser.createBrowserContext();
            const { page } = await openPage(context, url);
            await page.setViewport({ width: 1400, height: 900 });
            const opened = Date.now();
            await (await page.$('#open-settings')).uploadFile(file);
            await page.waitForFunction(() => document.getElementById('Edit3').value !== '');
            await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
            console.log(`open_ms_${lines} ${Date.now() - opened}`);
            console.log(`key_name_ms_${lines} ${(await keystrokes(page, 'Edit3')).toFixed(2)}`);
            console.log(`key_text_ms_${lines} ${(await keystrokes(page, 'Memo5', Math.floor(lines / 2))).toFixed(2)}`);
            await context.close();
        }
    }
    // For comparison: the browser's own editor of text, alone on a page, with
    // the same description.
    for (const lines of [10000, 100000]) {
        const file = path.join(scratch, `textarea-${lines}.html`);
        fs.writeFileSync(file, `<!DOCTYPE html><html lang="en"><title>textarea</title><textarea id="Memo5" wrap="off"
            spellcheck="false" aria-label="text"></textarea><script>document.getElementById('Memo5').value =
            Array.from({ length: ${lines} }, (_, k) => 'Line ' + (k + 1) + ' of the description, with words to wrap').join('\\n');
            document.body.dataset.ready = 'true';</script>`);
        for (let run = 0; run < Runs; ++run) {
            const context = await chromium.browser.createBrowserContext();
            const page = await context.newPage();
            await page.goto(pathToFileURL(file).href);
            await page.waitForSelector('body[data-ready="true"]');
            console.log(`key_textarea_ms_${lines} ${(await keystrokes(page, 'Memo5', Math.floor(lines / 2))).toFixed(2)}`);
            await context.close();
        }
    }
    fs.rmSync(scratch, { recursive: true });
    await chromium.close();
})();
