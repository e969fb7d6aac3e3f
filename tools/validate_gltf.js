// Runs the Khronos glTF validator on each file named on the command line and prints
// its counts; exits 1 when any file has an error or a warning. See validate_gltf.sh.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validate(file) {
    const data = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(data, {
        uri: path.basename(file),
        externalResourceFunction: (uri) =>
            new Promise((resolve, reject) => {
                fs.readFile(path.resolve(path.dirname(file), decodeURIComponent(uri)), (err, bytes) =>
                    err ? reject(err.toString()) : resolve(new Uint8Array(bytes)));
            }),
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                `${issues.numInfos} infos, ${issues.numHints} hints`);
    for (const m of issues.messages)
        if (m.severity <= 1) console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code}: ${m.message} (${m.pointer || ''})`);
    return issues.numErrors === 0 && issues.numWarnings === 0;
}

(async () => {
    let ok = true;
    for (const file of process.argv.slice(2)) {
        try {
            ok = (await validate(file)) && ok;
        } catch (e) {
            console.log(`${file}: cannot validate: ${e}`);
            ok = false;
        }
    }
    process.exit(ok ? 0 : 1);
})();
