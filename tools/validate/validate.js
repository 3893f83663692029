// Validates glTF files with the Khronos validator and prints one JSON line per file:
// {"file", "errors", "warnings", "infos", "messages": ["CODE pointer message", ...]}.
// The exit status is 1 when any file has an error or a warning.
//
//   node tools/validate/validate.js build/assets/Prefabs/0/0.glb ...
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 50,
    // A .gltf may name buffers beside it; nothing outside its own folder is read.
    externalResourceFunction: (uri) => new Promise((resolve, reject) => {
      const dir = path.dirname(path.resolve(file));
      const target = path.resolve(dir, decodeURIComponent(uri));
      if (path.relative(dir, target).startsWith('..')) {
        reject(new Error('outside the file\'s folder: ' + uri));
        return;
      }
      fs.readFile(target, (err, data) => (err ? reject(err) : resolve(new Uint8Array(data))));
    }),
  });
  const issues = report.issues;
  return {
    file,
    errors: issues.numErrors,
    warnings: issues.numWarnings,
    infos: issues.numInfos,
    messages: issues.messages.filter((m) => m.severity <= 1)
        .map((m) => `${m.code} ${m.pointer || ''} ${m.message}`.replace(/\s+/g, ' ').trim()),
  };
}

(async () => {
  let bad = false;
  for (const file of process.argv.slice(2)) {
    let line;
    try {
      line = await validate(file);
    } catch (e) {
      line = {file, errors: 1, warnings: 0, infos: 0, messages: [String(e && e.message || e)]};
    }
    bad = bad || line.errors > 0 || line.warnings > 0;
    process.stdout.write(JSON.stringify(line) + '\n');
  }
  process.exit(bad ? 1 : 0);
})();
