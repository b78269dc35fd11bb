// The PC speaker in Web Audio: a square wave held at the program's tone, and the bell.
//   tone(hz)       for the program: 0 is silence
//   bell()         for the program: a short beep
//   startAudio()   at the user's first key or touch (a page may sound only after one)
//   closeAudio()   the program has ended
'use strict';

const amplitude = 0.09;           // as loud as the window's square wave
const bellHz = 896, bellSeconds = 0.15;
let audio = null, oscillator = null, gain = null;
let speakerHz = 0;
let bellEndsAt = 0;               // in the audio clock
let quietTimer = null;

export function startAudio() {
  if (audio) return;
  try {
    audio = new AudioContext();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    tone(speakerHz);
    if (speakerHz === 0) audio.suspend();
  } catch (error) {
    audio = null;
  }
}

export function closeAudio() {
  if (audio) audio.close();
  audio = null;
}

// A running audio context costs the page about a percent of a core even when silent, so it
// is suspended whenever neither the speaker nor the bell sounds.
function suspendWhenQuiet() {
  clearTimeout(quietTimer);
  const left = Math.max(0, bellEndsAt - audio.currentTime);
  quietTimer = setTimeout(() => {
    if (audio && speakerHz === 0 && audio.currentTime >= bellEndsAt) audio.suspend();
  }, left * 1000 + 50);
}

export function tone(hz) {
  speakerHz = hz;
  if (!audio) return;
  const t = audio.currentTime;
  if (hz > 0) {
    clearTimeout(quietTimer);
    audio.resume();
    oscillator.frequency.setValueAtTime(hz, t);
  }
  gain.gain.setValueAtTime(hz > 0 ? amplitude : 0, t);
  if (hz === 0) suspendWhenQuiet();
}

export function bell() {
  if (!audio) return;
  clearTimeout(quietTimer);
  audio.resume();
  const t = audio.currentTime;
  const beep = audio.createOscillator();
  const level = audio.createGain();
  beep.type = 'square';
  beep.frequency.value = bellHz;
  level.gain.value = amplitude;
  beep.connect(level).connect(audio.destination);
  beep.start(t);
  beep.stop(t + bellSeconds);
  bellEndsAt = t + bellSeconds;
  suspendWhenQuiet();
}
