// Fingers on the emulated touch screen, through the browser's own touch input (the
// DevTools protocol), so the page sees real touchstart/move/end/cancel events with one
// identifier per finger. Positions are CSS pixels from the page's top-left corner.
export class Fingers {
  static async on(pt) {
    const cdp = await pt.context.newCDPSession(pt.page);
    return new Fingers(cdp);
  }

  constructor(cdp) {
    this.cdp = cdp;
    this.active = new Map();  // id -> { x, y }
  }

  points() {
    return [...this.active].map(([id, p]) => ({ id, x: p.x, y: p.y }));
  }

  async send(type, touchPoints) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async down(id, x, y) {
    this.active.set(id, { x, y });
    await this.send('touchStart', this.points());
  }

  async move(id, x, y) {
    this.active.set(id, { x, y });
    await this.send('touchMove', this.points());
  }

  // Moves a finger in `steps` even steps to (x, y).
  async drag(id, x, y, steps = 8) {
    const from = this.active.get(id);
    for (let i = 1; i <= steps; ++i) {
      await this.move(id, from.x + ((x - from.x) * i) / steps, from.y + ((y - from.y) * i) / steps);
    }
  }

  // Lifts one finger; the others stay down. (A touchEnd names the fingers it lifts.)
  async up(id) {
    const p = this.active.get(id);
    this.active.delete(id);
    await this.send('touchEnd', [{ id, x: p.x, y: p.y }]);
  }

  // The browser takes every finger away (as when a system gesture takes over).
  async cancel() {
    this.active.clear();
    await this.send('touchCancel', []);
  }

  async tap(id, x, y) {
    await this.down(id, x, y);
    await this.up(id);
  }
}
