// Copies the content folder into the folder the page's data package is made from, with the
// JSON files' layout whitespace and their "comment" members taken out. The page downloads
// every byte of its content, and the indentation and notes that make the files readable to a
// designer are several kilobytes of the download even after compression. The readers accept a
// "comment" wherever they accept a key and never look at it; everything else (strings, numbers
// and the order of keys) stays exactly as written, so the game reads the same values.
//
//   node pack_content.mjs SOURCE_DIR OUT_DIR STAMP
//
// Files whose name ends in .md and CMakeLists.txt are left out (nothing in the page reads them).
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export function withoutLayout(text) {
  let result = '';
  let inString = false;
  let escaped = false;
  for (const c of text) {
    if (inString) {
      result += c;
      if (escaped) escaped = false;
      else if (c === '\\') escaped = true;
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      result += c;
    } else if (c !== ' ' && c !== '\t' && c !== '\n' && c !== '\r') {
      result += c;
    }
  }
  return result;
}

// Takes text without layout (above). A "comment" key is found where a key can stand, after "{"
// or ",": inside a string a quote is escaped, so the pattern cannot match there.
export function withoutComments(text) {
  return text.replace(/([{,])"comment":"(?:[^"\\]|\\.)*"(,?)/g, (_, before, after) => (before === '{' ? '{' : after));
}

export function pack(from, to) {
  mkdirSync(to, { recursive: true });
  for (const entry of readdirSync(from, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const src = path.join(from, entry.name);
    const dst = path.join(to, entry.name);
    if (entry.isDirectory()) {
      pack(src, dst);
    } else if (entry.name.endsWith('.md') || entry.name === 'CMakeLists.txt') {
      continue;
    } else if (entry.name.endsWith('.json')) {
      writeFileSync(dst, withoutComments(withoutLayout(readFileSync(src, 'utf8'))));
    } else {
      copyFileSync(src, dst);
    }
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  const [source, out, stamp] = process.argv.slice(2);
  if (!source || !out || !stamp) {
    console.error('usage: node pack_content.mjs SOURCE_DIR OUT_DIR STAMP');
    process.exit(2);
  }
  // A file removed from the content must not linger in the package.
  rmSync(out, { recursive: true, force: true });
  pack(source, out);
  writeFileSync(stamp, '');
}
