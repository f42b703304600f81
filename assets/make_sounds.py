#!/usr/bin/env python3
"""Renders the themes' background loops, the win fanfare and the two clicks.

Usage: make_sounds.py <repo root> <work dir>

Loops: the tune (tunes/<theme>.abc, one pass of `bars` bars) is played three
times in a row by abc2midi + fluidsynth, and the middle pass is cut out at
exact sample positions.  Its start then already carries the ringing tail of
the pass before, exactly as the loop's own end will ring into its start when
the player wraps around, so the seam has no click and no gap.  The pass length
is chosen (tempo and bar count) so it is a whole number of milliseconds and of
fluidsynth's 64-sample blocks, so the passes line up sample for sample; chorus
is off because its LFO would not repeat with the tune.  What little still
differs between passes is hidden by a short cross-fade at the loop's start.
"""
import array
import os
import re
import subprocess
import sys
import wave

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
WORK = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "assets", "build"))
HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
THEMES = ["default", "christmas", "wild-party", "halloween", "new-year"]


def run(*args, **kw):
    return subprocess.run(args, check=True, **kw)


def loop_samples(abc):
    m = re.search(r"^%loop bars=(\d+) beats=(\d+) bpm=(\d+)", abc, re.M)
    bars, beats, bpm = (int(g) for g in m.groups())
    ms = bars * beats * 60000 / bpm
    samples = bars * beats * 60 * RATE / bpm
    if ms != int(ms) or samples != int(samples) or int(samples) % 64:
        raise SystemExit("loop of %d bars at %d bpm does not fall on a 64-sample block" % (bars, bpm))
    return int(samples)


def tripled(abc):
    """The same tune with every voice's body written out three times."""
    head, voices, cur = [], [], None
    for line in abc.splitlines():
        if line.startswith("V:"):
            cur = [line, []]
            voices.append(cur)
        elif cur is None:
            head.append(line)
        else:
            cur[1].append(line)
    out = head[:]
    for name, body in voices:
        out.append(name)
        out += body * 3
    return "\n".join(out) + "\n"


def synth(abc_text, name):
    abc = os.path.join(WORK, name + ".abc")
    mid = os.path.join(WORK, name + ".mid")
    wav = os.path.join(WORK, name + "-raw.wav")
    with open(abc, "w") as f:
        f.write(abc_text)
    run("abc2midi", abc, "-o", mid, stdout=subprocess.DEVNULL)
    run("fluidsynth", "-ni", "-q", "-R", "1", "-C", "0", "-g", "0.5", "-r", str(RATE), "-O", "float",
        "-F", wav, SOUNDFONT, mid, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return wav


def read16(path):
    with wave.open(path) as w:
        assert w.getsampwidth() == 2
        data = array.array("h", w.readframes(w.getnframes()))
        return data, w.getnchannels()


def seam_report(path, ch):
    """Compares the jump across the loop seam with the jumps inside the loop."""
    x, ch = read16(path)
    n = len(x) // ch
    jumps = sorted(abs(x[(i + 1) * ch] - x[i * ch]) for i in range(0, n - 1, 7))
    typical = jumps[len(jumps) * 99 // 100]
    seam = max(abs(x[c] - x[(n - 1) * ch + c]) for c in range(ch))
    return seam, typical, n


def write16(path, data, ch):
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


FADE = RATE // 2


def make_loop(theme):
    src = open(os.path.join(HERE, "tunes", theme + ".abc")).read()
    p = loop_samples(src)
    raw = synth(tripled(src), "music-" + theme)
    r16 = os.path.join(WORK, "music-%s-16.wav" % theme)
    run("sox", raw, "-b", "16", r16, "gain", "-n", "-3")
    x, ch = read16(r16)
    # the middle pass; its first half second is faded in from what follows the
    # end of that pass in the render, so the wrap from the last sample to the
    # first continues the waveform exactly even where the passes differ a little
    loop = x[p * ch:2 * p * ch]
    for i in range(FADE):
        a = i / FADE
        for c in range(ch):
            k = i * ch + c
            loop[k] = max(-32768, min(32767, round(x[p * ch + k] * a + x[2 * p * ch + k] * (1 - a))))
    wav = os.path.join(WORK, "music-%s-loop.wav" % theme)
    write16(wav, loop, ch)
    seam, typical, n = seam_report(wav, ch)
    if n != p:
        raise SystemExit("%s: loop has %d samples, expected %d" % (theme, n, p))
    if seam > typical:
        raise SystemExit("%s: seam jump %d is above the loop's own %d" % (theme, seam, typical))
    out_dir = os.path.join(ROOT, "sounds", theme)
    os.makedirs(out_dir, exist_ok=True)
    out = os.path.join(out_dir, "bg_music.mp3")
    run("lame", "--quiet", "--resample", "44.1", "-b", "96", "-q", "2", "--tt", "%s theme" % theme, "--ta", "Rotaselect",
        wav, out)
    print("sounds/%s/bg_music.mp3: %.2f s, seam step %d vs 99th percentile step %d"
          % (theme, p / RATE, seam, typical))


def make_win():
    raw = synth(open(os.path.join(HERE, "tunes", "win.abc")).read(), "win")
    wav = os.path.join(WORK, "win.wav")
    run("sox", raw, "-b", "16", wav, "trim", "0", "2.2", "fade", "t", "0.005", "2.2", "0.5", "gain", "-n", "-3")
    run("lame", "--quiet", "-b", "128", wav, os.path.join(ROOT, "sounds", "win.mp3"))


def make_clicks():
    # a soft, rounded click: a quick falling sine with a little breath of noise
    click = os.path.join(WORK, "click.wav")
    run("sox", "-n", "-r", str(RATE), "-b", "16", "-c", "1", os.path.join(WORK, "click-tone.wav"),
        "synth", "0.045", "sine", "1400-600", "fade", "l", "0.002", "0.045", "0.040")
    run("sox", "-n", "-r", str(RATE), "-b", "16", "-c", "1", os.path.join(WORK, "click-noise.wav"),
        "synth", "0.012", "pinknoise", "fade", "l", "0", "0.012", "0.011", "lowpass", "3000", "gain", "-12")
    run("sox", "-m", os.path.join(WORK, "click-tone.wav"), os.path.join(WORK, "click-noise.wav"), click,
        "gain", "-n", "-6")
    run("lame", "--quiet", "-b", "96", "-m", "m", click, os.path.join(ROOT, "sounds", "button_click.mp3"))
    # the flap's tick: very short and dry, so 35 of them in 5 s stay crisp
    tick = os.path.join(WORK, "tick.wav")
    run("sox", "-n", "-r", str(RATE), "-b", "16", "-c", "1", os.path.join(WORK, "tick-tone.wav"),
        "synth", "0.035", "sine", "2600-1500", "fade", "l", "0.0005", "0.035", "0.032")
    run("sox", "-n", "-r", str(RATE), "-b", "16", "-c", "1", os.path.join(WORK, "tick-noise.wav"),
        "synth", "0.006", "whitenoise", "gain", "-8", "fade", "l", "0", "0.006", "0.005", "highpass", "2000")
    run("sox", "-m", os.path.join(WORK, "tick-tone.wav"), os.path.join(WORK, "tick-noise.wav"), tick,
        "pad", "0", "0.005", "gain", "-n", "-3")
    run("lame", "--quiet", "-b", "96", "-m", "m", tick, os.path.join(ROOT, "sounds", "collision.mp3"))


def main():
    os.makedirs(WORK, exist_ok=True)
    os.makedirs(os.path.join(ROOT, "sounds"), exist_ok=True)
    make_clicks()
    make_win()
    for theme in sys.argv[3:] or THEMES:
        make_loop(theme)


if __name__ == "__main__":
    main()
