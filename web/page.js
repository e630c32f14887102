// The page around the game: loading, the tap that starts it, one tab at a time, and the saves kept in the
// browser's storage. URL parameters: ads=fill|none|fail, collector=URL, script=PATH (a driver script in the
// page's files, /content/..., or else fetched from the server; its trace is left in /trace.txt; with touch=1 its
// presses are played as touches of the canvas),
// trace=1 (the trace of a game played live, in /trace.txt too), autostart=1 (no cover: for tests and
// measurements).
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const bar = document.getElementById('bar');
  const play = document.getElementById('play');
  const cover = document.getElementById('cover');
  const SAVES = '/save';

  const page = window.coolfix = {
    phase: 'loading', exitCode: null, firstFrameAt: null, startedAt: null, frameMs: [], errors: [],
    trace() {
      try { return FS.readFile('/trace.txt', { encoding: 'utf8' }); } catch (e) { return null; }
    },
    copySaves,
  };

  function say(text) { status.textContent = text; }

  function gameArguments() {
    const args = ['--content', '/content', '--data-dir', SAVES];
    const ads = params.get('ads');
    if (ads) args.push('--ads', ads);
    const collector = params.get('collector');
    if (collector) args.push('--collector', collector);
    const script = params.get('script');
    if (script || params.get('trace') === '1') args.push('--trace', '/trace.txt');
    if (script) args.push('--script', script);
    if (script && params.get('touch') === '1') args.push('--touch');
    return args;
  }

  // Copies the save folder out to IndexedDB; a copy asked for while one is under way follows it.
  let copying = false, again = false;
  function copySaves() {
    if (typeof FS === 'undefined' || page.phase === 'loading') return;
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, (err) => {
      copying = false;
      if (err) console.warn('coolfix: the saves could not be kept:', err);
      if (again) { again = false; copySaves(); }
    });
  }

  let ready = false, mayRun = null;
  function offerStart() {
    if (!ready || mayRun === null) return;
    if (!mayRun) {
      say('Coolfix is open in another tab');
      return;
    }
    if (params.get('autostart') === '1') { start(false); return; }
    say('');
    play.hidden = false;
    play.focus();
  }

  // A script named by the page's own files runs as it is; any other is fetched from the server first.
  async function fetchScript() {
    const script = params.get('script');
    if (!script || script.startsWith('/content/')) return;
    const reply = await fetch(script);
    if (!reply.ok) throw new Error('no script at ' + script + ' (HTTP ' + reply.status + ')');
    const path = '/scripts/' + script.split('/').pop();
    FS.mkdirTree('/scripts');
    FS.writeFile(path, new Uint8Array(await reply.arrayBuffer()));
    params.set('script', path);
  }

  async function start(fromTap) {
    if (page.phase !== 'ready') return;
    page.phase = 'running';
    if (fromTap) {
      // Where the browser allows: the whole screen, held in landscape.
      const root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement && matchMedia('(pointer: coarse)').matches) {
        root.requestFullscreen().then(() => screen.orientation && screen.orientation.lock &&
          screen.orientation.lock('landscape')).catch(() => {});
      }
    }
    cover.classList.add('gone');
    document.getElementById('canvas').focus();
    page.startedAt = performance.now();
    try {
      await fetchScript();
    } catch (e) {
      say(e.message);
      cover.classList.remove('gone');
      page.phase = 'over';
      page.exitCode = 2;
      return;
    }
    Module.callMain(gameArguments());
  }
  play.addEventListener('click', () => start(true));

  // One tab plays on the saves at a time; a second one says so instead.
  function claimSaves() {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('coolfix-saves', { ifAvailable: true }, (lock) => {
        mayRun = !!lock;
        offerStart();
        return lock ? new Promise(() => {}) : undefined;
      });
      return;
    }
    // No Web Locks outside a secure context: the tabs ask each other over a channel.
    if (typeof BroadcastChannel === 'undefined') { mayRun = true; offerStart(); return; }
    const channel = new BroadcastChannel('coolfix-saves');
    let answered = false;
    channel.onmessage = (e) => {
      if (e.data === 'who' && page.phase !== 'loading' && mayRun) channel.postMessage('here');
      if (e.data === 'here') answered = true;
    };
    channel.postMessage('who');
    setTimeout(() => { mayRun = !answered; offerStart(); }, 250);
  }
  claimSaves();

  addEventListener('visibilitychange', () => { if (document.hidden) copySaves(); });
  addEventListener('pagehide', copySaves);
  addEventListener('error', (e) => { page.errors.push(String(e.message)); say('Something went wrong: ' + e.message); });

  window.Module = {
    noInitialRun: true,
    canvas: document.getElementById('canvas'),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    },
    preRun: [() => {
      // The saves live in IndexedDB: read back before the game starts.
      FS.mkdir(SAVES);
      FS.mount(IDBFS, {}, SAVES);
      addRunDependency('saves');
      FS.syncfs(true, (err) => {
        if (err) console.warn('coolfix: no saves could be read back:', err);
        removeRunDependency('saves');
      });
    }],
    onRuntimeInitialized: () => {
      bar.style.width = '100%';
      page.phase = 'ready';
      ready = true;
      offerStart();
    },
    coolfixCopySaves: copySaves,
    coolfixFrameTook: (ms) => { if (page.frameMs.length < 100000) page.frameMs.push(ms); },
    coolfixFirstFrame: () => { page.firstFrameAt = performance.now(); },
    coolfixGameOver: (code) => {
      page.exitCode = code;
      page.phase = 'over';
      copySaves();
    },
  };
})();
