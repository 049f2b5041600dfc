// Makes the help panel's language guide (guide.html) from the section
// "The language in brief" of the project's README, so that the page says
// what the README says. Handles the Markdown that section uses: paragraphs,
// tables, `code`, **bold** and *emphasis*.
'use strict';

const fs = require('node:fs');

const [readmePath, outputPath] = process.argv.slice(2);
if (!readmePath || !outputPath) {
  console.error('usage: node make-guide.js README.md guide.html');
  process.exit(2);
}

const HEADING = '## The language in brief';

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function inline(text) {
  // Code spans first, so that their contents are never read as emphasis.
  return text.split(/(`[^`]*`)/).map((part) => {
    if (part.startsWith('`') && part.endsWith('`') && part.length >= 2) return '<code>' + escapeHtml(part.slice(1, -1)) + '</code>';
    return escapeHtml(part).replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>').replace(/\*([^*]+)\*/g, '<em>$1</em>');
  }).join('');
}

// A table row's cells; "\|" inside a cell is a bar of the text.
function cells(line) {
  return line.trim().replace(/^\||\|$/g, '').split(/(?<!\\)\|/).map((cell) => inline(cell.trim().replace(/\\\|/g, '|')));
}

function render(markdown) {
  const html = [];
  const blocks = markdown.trim().split(/\n\s*\n/);
  for (const block of blocks) {
    const lines = block.split('\n');
    if (lines.every((line) => line.trim().startsWith('|'))) {
      const [head, , ...rows] = lines;
      html.push('<table><thead><tr>' + cells(head).map((cell) => '<th>' + cell + '</th>').join('') + '</tr></thead><tbody>'
        + rows.map((row) => '<tr>' + cells(row).map((cell) => '<td>' + cell + '</td>').join('') + '</tr>').join('')
        + '</tbody></table>');
    } else {
      html.push('<p>' + inline(lines.join(' ')) + '</p>');
    }
  }
  return html.join('\n') + '\n';
}

const readme = fs.readFileSync(readmePath, 'utf8');
const start = readme.indexOf(HEADING);
if (start < 0) throw new Error(readmePath + ' has no section "' + HEADING.slice(3) + '"');
const rest = readme.slice(start + HEADING.length);
const end = rest.search(/^## /m);
fs.writeFileSync(outputPath, render(end < 0 ? rest : rest.slice(0, end)));
console.log(outputPath + ': the language guide');
