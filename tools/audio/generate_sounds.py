#!/usr/bin/env python3
"""Synthesises the game's short sound effects into resources/Audio/<name>.wav: 22,050 Hz,
mono, 16-bit PCM. Pure arithmetic and a fixed-seed noise generator, so every run writes the
same bytes. Run it again after changing a sound; the files are committed."""
import math
import pathlib
import struct

RATE = 22050
PEAK = 0.70  # every sound is normalised to this peak, about -3 dB
root = pathlib.Path(__file__).resolve().parents[2]
out_dir = root / "resources" / "Audio"


class Noise:
    """32-bit LCG (Numerical Recipes constants): the same white noise every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def envelope(i, n, attack, decay):
    """A short linear attack, then exponential decay with time constant `decay` seconds,
    and a 4 ms fade at the very end so nothing clicks."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    d = math.exp(-t / decay)
    tail = min(1.0, (n - i) / (0.004 * RATE))
    return a * d * tail


def tone(seconds, f0, f1=None, partials=((1.0, 1.0),), attack=0.003, decay=0.1, glide="exp"):
    """A tone from f0 to f1 (exponential or linear glide) with the given (ratio, gain) partials."""
    f1 = f0 if f1 is None else f1
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        u = i / max(1, n - 1)
        f = f0 * (f1 / f0) ** u if glide == "exp" else f0 + (f1 - f0) * u
        phase += 2 * math.pi * f / RATE
        s = sum(g * math.sin(r * phase) for r, g in partials)
        out.append(s * envelope(i, n, attack, decay))
    return out


def noise_burst(seconds, seed, decay, smooth=0.0):
    n = int(round(seconds * RATE))
    gen = Noise(seed)
    out, last = [], 0.0
    for i in range(n):
        last = smooth * last + (1 - smooth) * gen.next()
        out.append(last * envelope(i, n, 0.0005, decay))
    return out


def mix(*layers):
    """Each layer is (start seconds, samples, gain)."""
    n = max(int(round(start * RATE)) + len(s) for start, s, _ in layers)
    out = [0.0] * n
    for start, s, gain in layers:
        o = int(round(start * RATE))
        for i, v in enumerate(s):
            out[o + i] += v * gain
    return out


def normalise(samples):
    peak = max(abs(v) for v in samples) or 1.0
    return [v * PEAK / peak for v in samples]


BELL = ((1.0, 1.0), (2.0, 0.35), (3.01, 0.12))
SOFT = ((1.0, 1.0), (2.0, 0.15))

SOUNDS = {
    # A crisp, dry tick for buttons.
    "click": lambda: mix((0, tone(0.045, 2100, 1600, SOFT, 0.0008, 0.012), 1.0),
                         (0, noise_burst(0.012, 7, 0.003, 0.5), 0.25)),
    # A softer, rounder double tick for the tab bar.
    "tab": lambda: mix((0, tone(0.05, 1250, 1150, SOFT, 0.001, 0.015), 1.0),
                       (0.035, tone(0.06, 1650, 1550, SOFT, 0.001, 0.018), 0.7)),
    # Two bright bell notes, B5 then E6.
    "coin": lambda: mix((0, tone(0.09, 987.77, None, BELL, 0.001, 0.05), 0.8),
                        (0.07, tone(0.33, 1318.51, None, BELL, 0.001, 0.11), 1.0)),
    # A rising major arpeggio, C5 E5 G5 C6, the last note ringing.
    "order": lambda: mix((0.00, tone(0.16, 523.25, None, BELL, 0.002, 0.08), 0.8),
                         (0.09, tone(0.16, 659.25, None, BELL, 0.002, 0.08), 0.8),
                         (0.18, tone(0.16, 783.99, None, BELL, 0.002, 0.08), 0.85),
                         (0.27, tone(0.42, 1046.50, None, BELL, 0.002, 0.16), 1.0)),
    # A round falling plop: an item lands on the board.
    "drop": lambda: mix((0, tone(0.14, 720, 260, SOFT, 0.002, 0.045), 1.0),
                        (0, noise_burst(0.02, 11, 0.004, 0.85), 0.3)),
    # Two low muted bumps: nothing to give.
    "busy": lambda: mix((0, tone(0.09, 210, 190, ((1.0, 1.0), (3.0, 0.2)), 0.003, 0.04), 1.0),
                        (0.11, tone(0.11, 180, 160, ((1.0, 1.0), (3.0, 0.2)), 0.003, 0.05), 1.0)),
    # A rising sweep with a sparkle on top: something opens.
    "unlock": lambda: mix((0, tone(0.30, 440, 1320, SOFT, 0.01, 0.2), 0.8),
                          (0.16, tone(0.28, 1760, None, BELL, 0.001, 0.09), 0.45),
                          (0.22, tone(0.24, 2637.02, None, BELL, 0.001, 0.07), 0.3)),
    # A bubbly upward pop: two items become one.
    "merge": lambda: mix((0, tone(0.16, 330, 990, SOFT, 0.002, 0.05), 1.0),
                         (0.03, tone(0.12, 1480, None, BELL, 0.001, 0.04), 0.35)),
}


def wav_bytes(samples):
    pcm = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(pcm)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm)


def main():
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        data = wav_bytes(normalise(make()))
        (out_dir / f"{name}.wav").write_bytes(data)
        print(f"{name}.wav: {len(data)} bytes, {(len(data) - 44) / 2 / RATE:.3f} s")


if __name__ == "__main__":
    main()
