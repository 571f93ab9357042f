// check_gltf.mjs PACKAGES FILE...
// Runs the Khronos glTF validator (the npm package gltf-validator, installed
// in the viewer's build folder PACKAGES) on each .glb or .gltf file, and
// prints a line for each: its errors and warnings (with the validator's
// messages when there are any) and what it holds, for the export cases to
// read:
//
//   fish.glb: 0 errors, 0 warnings; meshes fish,path,keyframes; images 1; keys 321; camera 1
//
// Exits with 1 when a file has errors.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

const [packages, ...files] = process.argv.slice(2);
const validator = createRequire(resolve(packages, 'package.json'))('gltf-validator');

// The JSON of a .glb (its first chunk) or of a .gltf.
function documentOf(bytes, file) {
  if (!file.endsWith('.glb')) {
    return JSON.parse(bytes.toString('utf8'));
  }
  const length = bytes.readUInt32LE(12);
  return JSON.parse(bytes.subarray(20, 20 + length).toString('utf8'));
}

function keysOf(gltf) {
  const animation = (gltf.animations || [])[0];
  return animation ? gltf.accessors[animation.samplers[0].input].count : 0;
}

let failed = false;
for (const file of files) {
  const bytes = readFileSync(file);
  const report = await validator.validateBytes(new Uint8Array(bytes), {
    uri: file,
    maxIssues: 20,
    // A .gltf's buffer and picture, beside it.
    externalResourceFunction: (uri) =>
      Promise.resolve(new Uint8Array(readFileSync(join(dirname(file), decodeURIComponent(uri))))),
  });
  const gltf = documentOf(bytes, file);
  const { numErrors, numWarnings, messages } = report.issues;
  console.log(`${file}: ${numErrors} errors, ${numWarnings} warnings; ` +
    `meshes ${(gltf.meshes || []).map((mesh) => mesh.name).join(',')}; ` +
    `images ${(gltf.images || []).length}; keys ${keysOf(gltf)}; ` +
    `camera ${(gltf.cameras || []).length}`);
  for (const message of messages) {
    console.log(`  ${message.code} at ${message.pointer}: ${message.message}`);
  }
  failed ||= numErrors > 0;
}
process.exit(failed ? 1 : 0);
