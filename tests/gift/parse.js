// Parses each GIFT file named on the command line with gift-pegjs and prints one JSON array:
// per file, the parser's questions, or {"error": message} when it refuses the file.
'use strict';
const fs = require('fs');
const { parse } = require('gift-pegjs');

const results = process.argv.slice(2).map((file) => {
  try {
    return parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    const where = e.location ? ` at line ${e.location.start.line}, column ${e.location.start.column}` : '';
    return { error: `${file}${where}: ${e.message}` };
  }
});
process.stdout.write(JSON.stringify(results));
