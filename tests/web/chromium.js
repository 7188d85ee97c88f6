'use strict';
// The system's Chromium, headless, for the page's tests: a fresh profile each
// time, nothing of its own on the network, and every request of the page that
// would leave it refused and kept for the test to see.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');

// PLAKARTO_CHROMIUM, or chromium on PATH.
function chromiumPath() {
    if (process.env.PLAKARTO_CHROMIUM)
        return process.env.PLAKARTO_CHROMIUM;
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

async function launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plakarto-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    // Chromium will not start as root with its sandbox.
    if (process.getuid?.() === 0)
        args.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, ignoreDefaultArgs: true });
    return {
        browser,
        async close() {
            await browser.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// Requests that stay on this machine and in the page: its own files, data
// and blob URLs.
function staysInPage(url) {
    return /^(file|data|blob):/.test(url);
}

// A page that refuses and records whatever request would leave it, and
// records its errors.
async function openPage(browser, url) {
    const page = await browser.newPage();
    const left = [];
    const errors = [];
    await page.setRequestInterception(true);
    page.on('request', (request) => {
        if (staysInPage(request.url()))
            return request.continue();
        left.push(request.url());
        return request.abort('blockedbyclient');
    });
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
        if (message.type() === 'error')
            errors.push(message.text());
    });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]');
    return { page, left, errors };
}

module.exports = { launch, openPage };
