// What a running program prints, sent to the page in pieces: at most every 50 ms or 16 KB, so that
// a program printing in a loop neither floods the page with messages nor keeps its output back.
export class OutputStream {
  constructor(send) {
    this.send = send;
    this.pending = '';
    this.last = performance.now();
  }

  write(text) {
    this.pending += text;
    if (this.pending.length >= 16384 || performance.now() - this.last >= 50) this.flush();
  }

  flush() {
    this.last = performance.now();
    if (!this.pending) return;
    this.send(this.pending);
    this.pending = '';
  }
}
