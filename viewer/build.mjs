// Builds the viewer page: the viewer and three.js bundled by esbuild into one
// script, put inside the page's template. The recorder fills in the
// template's other places (the title, the picture, the model) for each page
// it writes.
//
//   node build.mjs OUTPUT.html
import { build } from 'esbuild';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const output = process.argv[2];
if (!output) {
  console.error('usage: node build.mjs OUTPUT.html');
  process.exit(2);
}
const here = (name) => fileURLToPath(new URL(name, import.meta.url));

const bundle = await build({
  entryPoints: [here('src/viewer.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  legalComments: 'none',
  write: false,
  logLevel: 'warning',
});
const script = bundle.outputFiles[0].text;
// The script goes inside a <script> element, which ends at the first
// "</script" whatever the JavaScript around it says.
if (/<\/script/i.test(script)) {
  console.error('the bundled viewer holds "</script" and cannot go inside the page');
  process.exit(1);
}
const template = readFileSync(here('src/page.html'), 'utf8');
const marker = '@PELAGRIN_VIEWER@';
if (template.split(marker).length !== 2) {
  console.error(`the page's template must hold ${marker} once`);
  process.exit(1);
}
// Written under a temporary name and renamed, so that a failed build leaves
// no half-written page.
const [before, after] = template.split(marker);
writeFileSync(`${output}.partial`, before + script.trimEnd() + after);
renameSync(`${output}.partial`, output);
