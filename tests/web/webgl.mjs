// The browser build on WebGL: headless Chromium draws WebGL on its software
// rasteriser (SwiftShader), where the page would give the game the CPU's
// drawing; the page here is told that WebGL runs on a graphics processor, so
// the game takes its WebGL renderer. Checks: the page asked for WebGL and the
// canvas has a WebGL context; the title shows; Enter opens the opening
// message; no page or console error.
//
//   node webgl.mjs SITE [SHOTS]
import fs from 'node:fs';
import path from 'node:path';
import { assets, check, comparePictures, endChecks, launchChromium } from './lib.mjs';
import { serve } from './serve.mjs';

const [siteArg, shots] = process.argv.slice(2);
if (!siteArg) {
  console.error('usage: node webgl.mjs SITE [SHOTS]');
  process.exit(2);
}
const site = path.resolve(siteArg);
if (shots) fs.mkdirSync(shots, { recursive: true });

const server = await serve(site);

const browser = await launchChromium(['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist']);

try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  // SwiftShader as a graphics processor: no performance caveat, and a
  // renderer name that is no software rasteriser's.
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, options) {
      if (options && options.failIfMajorPerformanceCaveat)
        options = { ...options, failIfMajorPerformanceCaveat: false };
      return getContext.call(this, kind, options);
    };
    for (const gl of [WebGLRenderingContext, WebGL2RenderingContext]) {
      const getParameter = gl.prototype.getParameter;
      gl.prototype.getParameter = function (name) {
        if (name === 0x1F01 || name === 0x9246) return 'Test graphics processor';  // RENDERER
        return getParameter.call(this, name);
      };
    }
  });
  await page.goto(server.url);

  // The frames the game has drawn (src/kit/sdl/browser/library.js counts them).
  const frames = () => page.evaluate(() => (window.Module && Module.firstbellFrames ? Module.firstbellFrames : 0));
  const waitFrames = async (n, ms = 60000) => {
    const until = Date.now() + ms;
    const start = await frames();
    while ((await frames()) < start + n) {
      if (Date.now() > until) throw new Error(`fewer than ${n} frames in ${ms} ms`);
      await page.waitForTimeout(100);
    }
  };
  const shot = async (name) => {
    const png = await page.locator('canvas').screenshot();
    if (shots) fs.writeFileSync(path.join(shots, `webgl-${name}.png`), png);
    return png;
  };
  // The mean difference per channel (0..255) of two pictures scaled to 96x54 (lib.mjs).
  const compare = async (a, b) => (await comparePictures(page, a, b)).mean;

  await waitFrames(30);
  const webgl = await page.evaluate(() => ({
    asked: Module.graphicsProcessor === true,
    context: document.querySelector('canvas').getContext('2d') === null,
  }));
  check('the page asks for WebGL', webgl.asked);
  check('the canvas draws with WebGL, not 2D', webgl.context);
  const title = await shot('title');
  const vsTitle = await compare(title, fs.readFileSync(path.join(assets, 'RuvoImg', 'Title.png')));
  check('the title shows', vsTitle < 12, `mean difference ${vsTitle.toFixed(1)}`);
  await page.keyboard.press('Enter');
  await waitFrames(60);
  const message = await shot('message');
  const vsMessage = await compare(title, message);
  check('Enter opens the opening message', vsMessage > 3, `mean difference ${vsMessage.toFixed(1)}`);
  for (const p of problems) check(p, false);
  await context.close();
} catch (e) {
  check(`the run: ${e.message}`, false);
} finally {
  await browser.close();
  server.close();
}
endChecks();
