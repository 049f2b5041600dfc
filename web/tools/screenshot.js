// Takes screenshot.png for the README: the countdown example, run with the
// stack trace, then in the step view at one of its steps.
//   node tools/screenshot.js <page url> <output png>
'use strict';

const { chromium } = require('playwright-core');

const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

(async () => {
  const [url, output] = process.argv.slice(2);
  const browser = await chromium.launch({ executablePath: process.env.KESTO_CHROMIUM || '/usr/bin/chromium', args: CHROMIUM_ARGS });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
    await page.goto(url);
    await page.waitForSelector('body[data-ready=true]');
    await page.selectOption('#examples', 'countdown');
    await page.click('#steps');
    await page.waitForSelector('#status[data-state=done]');
    await page.fill("#step-slider", "200");
    await page.dispatchEvent("#step-slider", "input");
    await page.screenshot({ path: output, fullPage: true });
  } finally {
    await browser.close();
  }
})();
