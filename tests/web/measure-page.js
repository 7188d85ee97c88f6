'use strict';
// Measures the page in the system's Chromium (no test: numbers for the
// benchmark page): its files' sizes, the first paint from a file URL, and a
// keystroke's way to the redrawn sheet at 10,000 and 100,000 description lines.
//
//   node tests/web/measure-page.js build/web/page
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, openPage } = require('./chromium.js');

const folder = path.resolve(process.argv[2]);
const example = fs.readFileSync(path.resolve(__dirname, '..', '..', 'examples', 'release.VRLP'), 'latin1');

function withDescription(lines) {
    const text = Array.from({ length: lines }, (_, k) => `Information-Text (${k})=Line ${k + 1} of the description`);
    return example.replace(/Information-Text \(\d+\)=.*\r\n/g, '').replace('Information-Title=Description\r\n',
        `Information-Title=Description\r\n${text.join('\r\n')}\r\n`);
}

// A keystroke into the program name until the frame after the redrawn sheet.
function keystrokes(page, count) {
    return page.evaluate(async (count) => {
        const field = document.getElementById('field-Release-ProgramName');
        const times = [];
        for (let k = 0; k < count; ++k) {
            const start = performance.now();
            field.value += 'x';
            field.dispatchEvent(new InputEvent('input', { bubbles: true }));
            await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
            times.push(performance.now() - start);
        }
        times.sort((a, b) => a - b);
        return { median: times[Math.floor(times.length / 2)], worst: times[times.length - 1] };
    }, count);
}

(async () => {
    let total = 0;
    for (const name of fs.readdirSync(folder).sort()) {
        const size = fs.statSync(path.join(folder, name)).size;
        total += size;
        console.log(`${name}: ${size} bytes`);
    }
    console.log(`together: ${total} bytes`);

    const chromium = await launch();
    const url = pathToFileURL(path.join(folder, 'index.html')).href;
    for (let run = 0; run < 3; ++run) {
        const { page } = await openPage(chromium.browser, url);
        const timing = await page.evaluate(() => ({
            paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
            ready: performance.getEntriesByName('plakarto-ready')[0]?.startTime,
        }));
        console.log(`first contentful paint ${timing.paint.toFixed(1)} ms, sheet drawn ${timing.ready.toFixed(1)} ms`);
        await page.close();
    }
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'plakarto-measure-'));
    for (const lines of [10000, 100000]) {
        const file = path.join(scratch, `lines-${lines}.VRLP`);
        fs.writeFileSync(file, withDescription(lines), 'latin1');
        const { page } = await openPage(chromium.browser, url);
        await (await page.$('#open-settings')).uploadFile(file);
        await page.waitForFunction(() => document.getElementById('field-Release-ProgramName').value !== '');
        const { median, worst } = await keystrokes(page, 15);
        console.log(`${lines} lines: keystroke to redrawn sheet ${median.toFixed(1)} ms median, ${worst.toFixed(1)} ms worst`);
        await page.close();
    }
    fs.rmSync(scratch, { recursive: true });
    await chromium.close();
})();
