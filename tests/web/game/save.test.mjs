// The player's save file lives in IndexedDB: the first visit writes /data/save.dat, and the
// next visit starts from it instead of a fresh profile (which would be written over it).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { framesAfter, openLevel, storedDataFolder, waitForStoredFile } from '../harness/game.mjs';
import { buildWeb } from '../harness/server.mjs';
import { browserSuite } from '../harness/suite.mjs';

const suite = browserSuite(`${buildWeb}/page`);
const SAVE = '/data/save.dat';

describe('the save file', () => {
  test('is kept in IndexedDB and read again after a reload', async () => {
    const { pt } = await openLevel(suite);
    const first = await waitForStoredFile(pt, SAVE);
    assert.ok(first[SAVE].bytes.length > 16, 'a save file with content');
    // The cipher text carries a fresh salt each time it is written: equal bytes after the
    // reload mean the second visit loaded this file and had nothing new to write.
    for (let visit = 2; visit <= 3; ++visit) {
      const from = pt.trace.length;
      await pt.page.reload();
      await pt.waitForFirstFrame();
      await pt.waitForEvents('level', { from, filter: (l) => l.state === 'Begin', timeout: 15000 });
      await framesAfter(pt, 30);
      await pt.page.waitForFunction(() => !window.plumvaneWeb.syncPending);
      const again = await storedDataFolder(pt.page);
      assert.equal(again[SAVE]?.bytes, first[SAVE].bytes, `visit ${visit}: the save file is the one written first`);
      const damaged = Object.keys(again).filter((p) => p.startsWith(SAVE) && p !== SAVE);
      assert.deepEqual(damaged, [], `visit ${visit}: the file was read, not put aside as damaged`);
      assert.equal((await pt.state()).dataPersistent, true);
    }
    assert.deepEqual(pt.errors, []);
    await pt.close();
  });
});
