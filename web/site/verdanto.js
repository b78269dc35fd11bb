// The page side of a VERDANTO program in the browser. The program (compiled to WebAssembly)
// calls verdanto.show, wait, takeKey, tone, bell, started and storeFiles; this file owns the
// canvas, the keyboard, the speaker (Web Audio), the files kept in the browser's storage
// (IndexedDB) and the page's buttons.
'use strict';

const verdanto = (() => {
  const page = document.body.dataset;
  const program = page.program;
  const historyFile = page.history;
  const storeFolder = '/store';      // IndexedDB: the history files and flor.pic
  const dataFolder = '/data';        // the shipped page file and pictures, fetched at start
  const dataFiles = page.data ? page.data.split(' ') : [];

  const screen = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const keyboard = document.getElementById('keyboard');
  const messages = document.getElementById('messages');
  // Desynchronized: the canvas reaches the screen without waiting for the page's own frame,
  // which halves what each update of it costs the browser.
  const context = screen.getContext('2d', {alpha: false, desynchronized: true});
  let image = null;
  let pixels32 = null;

  // Figures the measuring script reads: when the first picture was shown, how long each key
  // took to reach the canvas, when the last key came and since when the program waits.
  const figures = {firstFrameMs: null, keyToCanvasMs: [], exitStatus: null, lastKeyMs: null,
                   waitingSinceMs: () => waits.since};

  // ---- The picture ------------------------------------------------------------------------

  // The picture at 4:3, as large as the page allows, at a whole number of screen pixels per
  // framebuffer column, so that no column is wider than another.
  function layout() {
    if (!screen.width) return;
    const ratio = window.devicePixelRatio || 1;
    const room = frame.getBoundingClientRect();
    const roomWidth = Math.floor(room.width * ratio), roomHeight = Math.floor(room.height * ratio);
    const fit = Math.min(roomWidth, Math.floor(roomHeight * 4 / 3));
    const scale = fit >= screen.width ? Math.floor(fit / screen.width) : fit / screen.width;
    const width = screen.width * scale;
    screen.style.width = `${width / ratio}px`;
    screen.style.height = `${width * 3 / 4 / ratio}px`;
  }
  window.addEventListener('resize', layout);

  function hex(rgb) { return `#${rgb.toString(16).padStart(6, '0')}`; }

  let border = null;

  // Shows the box of the picture that changed (right and bottom exclusive; empty when
  // nothing did): only its pixels are converted and handed to the canvas.
  function show(indices, width, height, colours, borderRgb, box) {
    if (screen.width !== width || screen.height !== height || !image) {
      screen.width = width;
      screen.height = height;
      image = context.createImageData(width, height);
      pixels32 = new Uint32Array(image.data.buffer);
      layout();
    }
    if (box.right > box.left) {
      const lookup = new Uint32Array(16);
      for (let i = 0; i < 16; ++i) {
        const c = colours[i];
        lookup[i] = 0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
      }
      for (let y = box.top; y < box.bottom; ++y)
        for (let i = y * width + box.left, end = y * width + box.right; i < end; ++i)
          pixels32[i] = lookup[indices[i] & 15];
      context.putImageData(image, 0, 0, box.left, box.top, box.right - box.left, box.bottom - box.top);
    }
    if (borderRgb !== border) {
      border = borderRgb;
      frame.style.backgroundColor = hex(border);
    }
    const now = performance.now();
    if (figures.firstFrameMs === null) figures.firstFrameMs = now;
    if (keyTaken !== null) {
      figures.keyToCanvasMs.push(now - keyTaken);
      keyTaken = null;
    }
  }

  // ---- Waiting and keys -------------------------------------------------------------------

  const keys = [];        // typed characters (Unicode) and extended keys, oldest first
  const extended = 0x200000;
  let keyTaken = null;    // when the key that the program took last was pressed
  const keyTimes = [];
  let wake = null;        // ends the program's current wait early
  let halted = false;     // the program was ended from outside: no wait of it ends
  const yielder = new MessageChannel();
  let yielded = null;
  yielder.port1.onmessage = () => { const y = yielded; yielded = null; if (y) y(); };

  // The program waits: ms milliseconds, or until a key comes; -1: until a key comes. 0 only
  // lets the page run.
  function wait(ms) {
    return new Promise(resolve => {
      if (halted) return;
      if (keys.length) { resolve(); return; }
      if (ms === 0) { yielded = resolve; yielder.port2.postMessage(0); return; }
      const timer = ms > 0 ? setTimeout(() => { wake = null; resolve(); }, ms) : null;
      wake = () => { clearTimeout(timer); wake = null; resolve(); };
    });
  }

  function takeKey() {
    if (!keys.length) return -1;
    keyTaken = keyTimes.shift();
    return keys.shift();
  }

  function push(code, time) {
    if (halted) return;
    keys.push(code);
    keyTimes.push(time);
    figures.lastKeyMs = time;
    waits.since = null;
    waits.blocked = false;
    if (wake) wake();
  }

  // How the program waits for keys: blocked in getch, or polling since a moment (an entry
  // field with its blinking cursor polls every tick).
  const waits = {since: null, last: 0, blocked: false, shown: false};
  const pollingPatienceMs = 150, pollingGapMs = 100;
  function waiting(blocked, shown) {
    const now = performance.now();
    if (waits.since === null || now - waits.last > pollingGapMs) waits.since = now;
    waits.last = now;
    waits.blocked = !!blocked;
    waits.shown = !!shown;
  }
  // True when the program waits for a key with the screen shown: a key pressed now is read.
  function ready() {
    if (keys.length || waits.since === null || !waits.shown) return false;
    const now = performance.now();
    return waits.blocked || (now - waits.since >= pollingPatienceMs && now - waits.last <= pollingGapMs);
  }

  const extendedScans = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };
  const controlCodes = {Enter: 13, Backspace: 8, Tab: 9, Escape: 27};

  keyboard.addEventListener('keydown', e => {
    startAudio();
    if (e.key === 'Enter' && e.altKey) { e.preventDefault(); if (!e.repeat) toggleFullScreen(); return; }
    if (e.key === 'PrintScreen') { e.preventDefault(); if (!e.repeat) savePicture(); return; }
    if (e.key in controlCodes) { e.preventDefault(); push(controlCodes[e.key], e.timeStamp); return; }
    if (e.key in extendedScans) {
      e.preventDefault();
      push(extended | extendedScans[e.key], e.timeStamp);
      return;
    }
    if ((e.ctrlKey && !e.altKey) || e.metaKey) return;   // the browser's own shortcuts
    const characters = [...e.key];
    if (characters.length === 1) {
      e.preventDefault();
      push(characters[0].codePointAt(0), e.timeStamp);
    }
    // Dead keys and input methods end in an input event instead.
  });
  keyboard.addEventListener('input', e => {
    if (!e.isComposing && keyboard.value) {
      for (const c of keyboard.value) push(c.codePointAt(0), e.timeStamp);
      keyboard.value = '';
    }
  });
  keyboard.addEventListener('compositionend', () => {
    for (const c of keyboard.value) push(c.codePointAt(0), performance.now());
    keyboard.value = '';
  });
  // Print Screen often reaches a page only as a key release.
  keyboard.addEventListener('keyup', e => {
    if (e.key === 'PrintScreen') { e.preventDefault(); savePicture(); }
  });
  frame.addEventListener('pointerdown', () => { startAudio(); keyboard.focus(); });
  function focusKeyboard() { keyboard.focus({preventScroll: true}); }

  // ---- The speaker ------------------------------------------------------------------------

  const amplitude = 0.09;           // as loud as the window's square wave
  const bellHz = 896, bellSeconds = 0.15;
  let audio = null, oscillator = null, gain = null;
  let speakerHz = 0;
  let bellEndsAt = 0;               // in the audio clock
  let quietTimer = null;

  // Browsers let a page sound only after the user did something on it.
  function startAudio() {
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

  // A running audio context costs the page about a percent of a core even when silent, so it
  // is suspended whenever neither the speaker nor the bell sounds.
  function suspendWhenQuiet() {
    clearTimeout(quietTimer);
    const left = Math.max(0, bellEndsAt - audio.currentTime);
    quietTimer = setTimeout(() => {
      if (audio && speakerHz === 0 && audio.currentTime >= bellEndsAt) audio.suspend();
    }, left * 1000 + 50);
  }

  function tone(hz) {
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

  function bell() {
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

  // ---- Files ------------------------------------------------------------------------------

  function syncStore(populate) {
    return new Promise((resolve, reject) => {
      Module.FS.syncfs(populate, error => error ? reject(error) : resolve());
    });
  }

  let storing = Promise.resolve();
  let unstored = 0;   // stores asked for and not yet finished
  // Every commit of the program writes the files through to IndexedDB before it goes on. A
  // store writes the page's whole copy of the folder, removing what the copy lacks: so a lister,
  // which only reads, never stores, and one simulation page at a time holds the folder (below).
  // Resolves to whether the files are stored.
  function storeFiles() {
    if (isLister) return Promise.resolve(true);
    ++unstored;
    storing = storing.then(() => syncStore(false)).then(() => true, error => {
      say(`Os ficheiros não puderam ser guardados no navegador: ${error}`);
      return false;
    }).finally(() => { --unstored; });
    return storing;
  }
  function stored() { return unstored === 0; }

  function download(bytes, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function storedHistory() {
    try {
      return Module.FS.readFile(`${storeFolder}/${historyFile}`);
    } catch (error) {
      return new Uint8Array(0);
    }
  }

  function downloadHistory() {
    download(storedHistory(), historyFile, 'application/octet-stream');
    focusKeyboard();
  }

  // ---- The listers' file ------------------------------------------------------------------
  // A lister lists the history kept in the browser, or a history file that the teacher chose
  // or dropped on the page (a pupil's download). The chosen file's bytes wait in the tab's
  // session storage while the page starts again to list it; the stored history is untouched.

  const isLister = page.kind === 'lister';

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) { return Uint8Array.from(atob(text), c => c.charCodeAt(0)); }
  const listedKey = `verdanto-listed-${program}`;
  const listedFolder = '/listed';
  const largestListedBytes = 3 * 1024 * 1024;   // what session storage holds safely

  function chosenFile() {
    try {
      const saved = JSON.parse(sessionStorage.getItem(listedKey) || 'null');
      if (!saved) return null;
      return {name: saved.name, bytes: fromBase64(saved.bytes)};
    } catch (error) {
      return null;
    }
  }
  const listed = isLister ? chosenFile() : null;

  // The bytes of the history file that the page lists: the chosen one, else the stored one.
  function listedHistory() { return listed ? listed.bytes : storedHistory(); }
  // Its name: the chosen file's, else the page's own history file.
  function listedName() { return listed ? listed.name : historyFile; }

  async function listFile(file) {
    if (!file) return;
    if (file.size > largestListedBytes) {
      say(`${file.name}: o ficheiro é grande demais para ser listado aqui (${file.size} bytes).`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    sessionStorage.setItem(listedKey, JSON.stringify({name: file.name, bytes: toBase64(bytes)}));
    location.reload();
  }

  function listStored() {
    sessionStorage.removeItem(listedKey);
    location.reload();
  }

  if (isLister) {
    document.getElementById('lister-tools').hidden = false;
    const chooser = document.getElementById('choose-file');
    chooser.addEventListener('change', () => listFile(chooser.files[0]));
    document.getElementById('list-stored').addEventListener('click', listStored);
    if (listed) {
      document.getElementById('listed-name').textContent = `A listar: ${listed.name}`;
      document.getElementById('list-stored').hidden = false;
    }
    document.addEventListener('dragover', e => { e.preventDefault(); frame.classList.add('dropping'); });
    document.addEventListener('dragleave', () => frame.classList.remove('dropping'));
    document.addEventListener('drop', e => {
      e.preventDefault();
      frame.classList.remove('dropping');
      listFile(e.dataTransfer.files[0]);
    });
  }

  // ---- Page buttons -----------------------------------------------------------------------

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else frame.requestFullscreen().catch(() => {});
    focusKeyboard();
  }
  document.addEventListener('fullscreenchange', () => setTimeout(layout, 0));

  function stamp() {
    const d = new Date(), two = n => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  // The screen as a PNG at the framebuffer's width and a 4:3 height, as the window saves it.
  function savePicture() {
    if (!screen.width) return;
    const copy = document.createElement('canvas');
    copy.width = screen.width;
    copy.height = Math.floor(screen.width * 3 / 4);
    const c = copy.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.drawImage(screen, 0, 0, copy.width, copy.height);
    copy.toBlob(blob => download(blob, `verdanto-${stamp()}.png`, 'image/png'), 'image/png');
    focusKeyboard();
  }

  function say(text) {
    messages.textContent += `${text}\n`;
    messages.hidden = false;
  }

  for (const [id, action] of [['full-screen', toggleFullScreen], ['save-picture', savePicture],
                              ['download-history', downloadHistory]]) {
    const button = document.getElementById(id);
    if (button) button.addEventListener('click', action);
  }

  // ---- Start and end ----------------------------------------------------------------------

  async function prepareFiles() {
    const FS = Module.FS;
    FS.mkdir(storeFolder);
    FS.mount(Module.IDBFS, {}, storeFolder);
    FS.mkdir(dataFolder);
    await syncStore(true);
    await takeKeptFiles();
    for (const name of dataFiles) {
      const response = await fetch(`data/${name}`);
      if (response.ok) FS.writeFile(`${dataFolder}/${name}`, new Uint8Array(await response.arrayBuffer()));
    }
    if (listed) {
      FS.mkdir(listedFolder);
      FS.writeFile(`${listedFolder}/${historyFile}`, listed.bytes);
      FS.chdir(listedFolder);
    } else {
      FS.chdir(storeFolder);
    }
    Module.ENV.PATH = dataFolder;
  }

  // ---- The page going away ----------------------------------------------------------------
  // A closed tab runs no more callbacks, so the store to IndexedDB, which takes several, cannot
  // be waited for. The program is ended as a closed window ends it (the trial whose verdict is
  // shown is finished), and what it writes then is kept at once in local storage; the next page
  // of the site takes it into the stored folder before its program starts.
  const keptKey = 'verdanto-kept-files';
  let running = false;
  let going = false;   // the page is going away

  function keepFilesNow() {
    if (isLister) return;
    const FS = Module.FS, files = {};
    for (const name of FS.readdir(storeFolder)) {
      const path = `${storeFolder}/${name}`;
      if (FS.isFile(FS.stat(path).mode)) files[name] = toBase64(FS.readFile(path));
    }
    try {
      localStorage.setItem(keptKey, JSON.stringify(files));
    } catch (error) {
      console.error(`the files could not be kept: ${error}`);
    }
  }

  // Kept files replace the stored ones: they are the stored folder as the last simulation page
  // had it, with what it wrote as it went. A lister lists them without storing.
  async function takeKeptFiles() {
    const kept = localStorage.getItem(keptKey);
    if (!kept) return;
    for (const [name, text] of Object.entries(JSON.parse(kept)))
      Module.FS.writeFile(`${storeFolder}/${name}`, fromBase64(text));
    if (isLister) return;
    await syncStore(false);
    localStorage.removeItem(keptKey);
  }

  window.addEventListener('pagehide', () => {
    if (!running) return;
    going = true;
    try {
      Module._verdanto_page_going();
    } catch (error) {
      // The program's exit ends here.
    }
    // Its last wait is never to come back, and the exit callback does not come while a wait
    // is pending.
    halted = true;
    if (running) ended(0);
  });

  function started() {
    running = true;
    focusKeyboard();
  }

  function ended(status) {
    running = false;
    figures.exitStatus = status;
    if (audio) audio.close();
    audio = null;
    storeFiles().then(() => {
      say(status === 0 ? 'O programa terminou.' : `O programa terminou com o estado ${status}.`);
    });
  }

  // A simulation page holds the stored folder for as long as it is open. A second one (another
  // tab of this site, of either edition) waits until the first is closed and then starts over
  // the files the first one left: two copies stored in turn would undo each other's trials.
  const waitingMessageMs = 300;
  function holdStore() {
    if (isLister || !navigator.locks) return Promise.resolve();
    return new Promise(granted => {
      const told = setTimeout(() => {
        messages.textContent = 'À espera: o VERDANTO está aberto noutro separador deste navegador. ' +
                               'Feche-o para continuar aqui.\n';
        messages.hidden = false;
      }, waitingMessageMs);
      navigator.locks.request('verdanto-store', () => {
        clearTimeout(told);
        messages.textContent = '';
        messages.hidden = true;
        granted();
        return new Promise(() => {});   // held until the page goes
      });
    });
  }

  window.Module = {
    noInitialRun: false,
    preRun: [() => {
      Module.addRunDependency('verdanto-files');
      holdStore().then(prepareFiles).then(() => Module.removeRunDependency('verdanto-files'), error => {
        say(`Os ficheiros do programa não puderam ser preparados: ${error}`);
      });
    }],
    print: text => say(text),
    printErr: text => { say(text); console.error(text); },
    onExit: ended,
    onAbort: what => say(`O programa parou: ${what}`),
  };

  return {
    show, wait, takeKey, tone, bell, started, waiting, storeFiles,   // for the program
    keepFilesNow, going: () => going,
    ready, figures, storedHistory, stored, program,                  // for tests and figures
    listedHistory, listedName, download, say,                        // for the listers' tools
  };
})();
