// Screenshots of the browser build for a person to look at: the language panel, the main menu, the
// garage and a race on a phone (844x390, DPR 3), and a race on a tablet (1180x820, DPR 2).
//
//   node bench/web/screens.mjs OUT_DIR      (after `make web`)
import fs from 'node:fs';
import path from 'node:path';
import { serve, openGame, PHONE, TABLET } from '../../tests/web/harness.mjs';

const out = process.argv[2] || 'build-web/screens';
fs.mkdirSync(out, { recursive: true });
const server = await serve();
const shot = (game, name) => game.page.screenshot({ path: path.join(out, name + '.png') });
const shows = async (game, text) => (await game.send('texts')).texts.some((t) => t.text === text);
try {
  const phone = await openGame(server.url, PHONE);
  await phone.load();
  await phone.until(async () => (await phone.trySend('find Canvas/Language')).active, 15);
  await phone.page.waitForTimeout(600);
  await shot(phone, 'phone-language');
  await phone.tapText('English');
  await phone.until(async () => (await phone.send('scene')).index === 1 && shows(phone, 'PLAY'), 15);
  await phone.page.waitForTimeout(1500);
  await shot(phone, 'phone-menu');
  await phone.send('pref set-int XTutorialState 2');
  await phone.send('pref set-int Currency 50000');
  await phone.send('load 1');
  await phone.until(() => shows(phone, 'CUSTOMIZE'), 10);
  await phone.tapText('CUSTOMIZE');
  await phone.page.waitForTimeout(1500);
  await shot(phone, 'phone-garage');
  await phone.send('bot on');
  await phone.send('load 2');
  await phone.page.waitForTimeout(6000);
  await shot(phone, 'phone-race');
  await phone.close();

  const tablet = await openGame(server.url, TABLET);
  await tablet.load();
  await tablet.send('pref set-string XOptionsLanguage English');
  await tablet.send('pref set-int XTutorialState 2');
  await tablet.send('bot on');
  await tablet.send('load 3');
  await tablet.page.waitForTimeout(6000);
  await shot(tablet, 'tablet-race');
  await tablet.close();
} finally {
  server.close();
}
console.log('screenshots in', out);
