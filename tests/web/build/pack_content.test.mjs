// The page's copy of the content: the JSON files lose only their layout whitespace, so the
// game reads the same values from them, and what the page never reads is left out.
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import { pack, withoutComments, withoutLayout } from '../../../app/web/pack_content.mjs';

describe('the packed content', () => {
  test('keeps every string, number and key order as written', () => {
    for (const [text, packed] of [
      ['{\n  "a": 1,\n\t"b": [1.50, -2e3]\r\n}', '{"a":1,"b":[1.50,-2e3]}'],
      ['{"name": "Level 1  (two spaces)", "tab": "a\\tb"}', '{"name":"Level 1  (two spaces)","tab":"a\\tb"}'],
      ['{"q": "say \\"hi there\\" ", "slash": "\\\\", "after": 2}', '{"q":"say \\"hi there\\" ","slash":"\\\\","after":2}'],
      ['{"unicode": "caf\u00e9 \u2192 ok"}', '{"unicode":"caf\u00e9 \u2192 ok"}'],
    ]) {
      assert.equal(withoutLayout(text), packed);
      assert.deepEqual(JSON.parse(withoutLayout(text)), JSON.parse(text));
    }
  });

  test('drops the notes for people, and only them', () => {
    for (const [text, packed] of [
      ['{"comment":"first","a":1}', '{"a":1}'],
      ['{"a":1,"comment":"last"}', '{"a":1}'],
      ['{"a":1,"comment":"middle","b":2}', '{"a":1,"b":2}'],
      ['{"comment":"alone"}', '{}'],
      ['[{"comment":"x"},{"b":[{"comment":"y","c":3}]}]', '[{},{"b":[{"c":3}]}]'],
      ['{"comment":"a \\"quoted\\" note, with \\\\ too","a":1}', '{"a":1}'],
      ['{"text":"a \\",\\"comment\\":\\"kept","a":1}', '{"text":"a \\",\\"comment\\":\\"kept","a":1}'],
      ['{"comment":{"not":"a note"},"commentary":"kept"}', '{"comment":{"not":"a note"},"commentary":"kept"}'],
    ]) {
      assert.equal(withoutComments(text), packed, text);
      JSON.parse(withoutComments(text));
    }
  });

  test('packs every content file the game reads and nothing else', () => {
    const root = mkdtempSync(path.join(tmpdir(), 'plumvane-pack-'));
    const from = path.join(root, 'content');
    mkdirSync(path.join(from, 'levels'), { recursive: true });
    writeFileSync(path.join(from, 'levels', 'level01.json'), '{\n  "comment": "the first",\n  "trackLength": 190\n}\n');
    writeFileSync(path.join(from, 'levels', 'README.md'), '# notes');
    writeFileSync(path.join(from, 'CMakeLists.txt'), 'set(x 1)');
    writeFileSync(path.join(from, 'font.bin'), Buffer.from([0, 32, 10, 13, 9]));
    const to = path.join(root, 'packed');
    pack(from, to);
    assert.deepEqual(readdirSync(to).sort(), ['font.bin', 'levels']);
    assert.deepEqual(readdirSync(path.join(to, 'levels')), ['level01.json']);
    assert.equal(readFileSync(path.join(to, 'levels', 'level01.json'), 'utf8'), '{"trackLength":190}');
    assert.deepEqual([...readFileSync(path.join(to, 'font.bin'))], [0, 32, 10, 13, 9], 'other files are copied byte for byte');
  });
});
