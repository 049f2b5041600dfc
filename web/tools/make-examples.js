// Writes examples.json for the page's example menu from examples/*.drk: the
// program text up to the first "$" and, as the program's input, whatever
// follows it in the file and then NAME.input.
//   node tools/make-examples.js <examples dir> <output file>
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const [examplesDir, outputFile] = process.argv.slice(2);
if (!examplesDir || !outputFile) {
  console.error('usage: node tools/make-examples.js <examples dir> <output file>');
  process.exit(2);
}

const examples = fs.readdirSync(examplesDir)
  .filter((name) => name.endsWith('.drk'))
  .sort()
  .map((file) => {
    const name = file.slice(0, -'.drk'.length);
    const text = fs.readFileSync(path.join(examplesDir, file), 'utf8');
    const inputFile = path.join(examplesDir, name + '.input');
    const extraInput = fs.existsSync(inputFile) ? fs.readFileSync(inputFile, 'utf8') : '';
    const dollar = text.indexOf('$');
    if (dollar < 0) return { name, program: text, input: extraInput };
    // A "$" that ends its line takes that line end with it: "$" + line end +
    // text reads as "$" + text unless the text itself starts with a line
    // end, which would then be taken instead.
    let rest = text.slice(dollar + 1);
    const stripped = rest.replace(/^\r?\n/, '');
    if (!/^[\r\n]/.test(stripped)) rest = stripped;
    return { name, program: text.slice(0, dollar), input: rest + extraInput };
  });

fs.writeFileSync(outputFile, JSON.stringify(examples, null, 1) + '\n');
console.log(`${outputFile}: ${examples.length} examples`);
