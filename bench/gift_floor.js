// The floor of the GIFT import: gift-pegjs parsing the same file, its questions counted.
//   node gift_floor.js FILE       (gift-pegjs found through NODE_PATH)
'use strict';
const fs = require('fs');
const { parse } = require('gift-pegjs');

const questions = parse(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(`questions=${questions.length}\n`);
