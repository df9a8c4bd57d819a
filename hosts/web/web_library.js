// The browser side of the web host: the canvas, key and pointer events, Web Audio tones, the
// files kept in IndexedDB and the page's buttons. The program's C++ side (web_*.cpp) calls the
// functions below; events wait in a queue that the C++ side empties at its polls.
mergeInto(LibraryManager.library, {
  $ZV__postset: 'ZV.install();',
  $ZV: {
    queue: [],          // events not yet taken by the program: [type, a, b]
    wake: null,         // ends the program's current sleep early
    wakeMissed: false,  // a wake came while the program ran: its next sleep ends at once
    wakeTimer: 0,
    captured: false,
    releasedAt: -1e9,   // when the pointer was let go
    ended: false,       // the program has ended: events are no longer taken
    swallowed: 0,       // the button whose press captured the pointer: its release is dropped
    absolute: false,    // the browser refused to capture the pointer: its place drives the arrow
    held: 0,            // the buttons held down since their press asked for the capture
    pressed: 0,         // the buttons the program was given down without the capture
    contact: null,      // the touch or pen contact that draws, while it lasts
    audio: null,
    quietTimer: 0,
    quietFrom: 0,       // when the last tone started ends
    keeping: 0,         // changes handed to IndexedDB and not yet kept
    tabs: null,         // tells the pages in other tabs which kept file changed
    running: false,     // the kept files are read and the program runs
    recovering: false,  // the page was opened with ?recover
    copyTime: undefined, // the recovery copy's time at the start
    noteTimer: 0,
    windowNote: false,  // the key line shows the window's note
    canvas: null,
    // Event types, as web_host.h numbers them.
    KEY: 1, BUTTON: 2, MOTION: 3, CAPTURE: 4, INVALIDATE: 5, RECOVERY_COPY: 6, TRACE: 7,
    POSITION: 8,
    TRACE_PICTURE: '/tmp/trace.rgba', TRACE_FAILURE: '/tmp/trace.failure',
    // The window layer's keys and modifiers, as editor/window/window.h numbers them.
    F1: 0x101, ENTER: 13, CTRL: 1, SHIFT: 2, ALT: 4,
    // The kept directory, the editor's state in it and its recovery copy (web_main.cpp).
    KEPT: '/zavotel', STATE: '/zavotel/.state/', COPY: '/zavotel/.state/recovery.zvr',
    // The recovery copy as a page that went away left it in local storage, up to this size.
    LOCAL_COPY: 'zavotel-recovery', LOCAL_COPY_LIMIT: 2 << 20,
    // The largest file Recall reads (editor/files/store_recall.cpp).
    RECALL_LIMIT: 256 << 20,

    push: function(type, a, b) {
      if (ZV.ended) return;
      ZV.queue.push([type, a | 0, b | 0]);
      ZV.wakeUp();
    },
    wakeUp: function() {
      var wake = ZV.wake;
      if (!wake) {
        ZV.wakeMissed = true;
        return;
      }
      ZV.wake = null;
      clearTimeout(ZV.wakeTimer);
      wake();
    },

    // The character a key gives the program, 0 for none, or -1 for a character the program
    // cannot take: Enter, Backspace, Escape and Tab, Ctrl with a letter, and a character typed
    // without Ctrl or the left Alt making a shortcut of it (AltGr still types), which the program
    // takes when it is printable ASCII: its font draws no other and its names are ASCII.
    keyCharacter: function(e) {
      var altgr = e.getModifierState && e.getModifierState('AltGraph');
      switch (e.key) {
        case 'Enter': return 13;
        case 'Backspace': return 8;
        case 'Escape': return 27;
        case 'Tab': return 9;
      }
      if (e.ctrlKey && !e.altKey && /^Key[A-Z]$/.test(e.code)) {
        return e.code.charCodeAt(3) - 64;
      }
      if ((e.ctrlKey || e.altKey) && !altgr) return 0;
      if (Array.from(e.key).length !== 1) return 0;
      var c = e.key.codePointAt(0);
      if (c < 32 || c === 127 || (c >= 128 && c < 160)) return 0;
      return c <= 126 ? c : -1;
    },

    // The key in the window layer's terms: a function key, Enter, Up or Down, a letter, or 0 for
    // any other.
    windowKey: function(e) {
      var f = /^F([1-9]|1[0-2])$/.exec(e.key);
      if (f) return ZV.F1 + Number(f[1]) - 1;
      if (e.key === 'Enter') return ZV.ENTER;
      if (e.key === 'ArrowUp') return 0x110; // the window's Up
      if (e.key === 'ArrowDown') return 0x111; // and Down
      if (/^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3) + 32;
      return 0;
    },
    modifiers: function(e) {
      return (e.ctrlKey ? ZV.CTRL : 0) | (e.shiftKey ? ZV.SHIFT : 0) | (e.altKey ? ZV.ALT : 0);
    },
    // A key press for the program: the window's key first, then the character.
    pushKey: function(c, key, modifiers) {
      ZV.push(ZV.KEY, c, key | (modifiers << 16));
    },

    // The mouse button of an event as the program's bit (1 left, 2 right, 4 middle), or 0.
    buttonBit: function(e) {
      return e.button === 0 ? 1 : (e.button === 2 ? 2 : (e.button === 1 ? 4 : 0));
    },
    // Whether the event's pointer lies over the picture.
    onPicture: function(e) {
      var rect = ZV.canvas.getBoundingClientRect();
      return e.clientX >= rect.left && e.clientX < rect.right &&
             e.clientY >= rect.top && e.clientY < rect.bottom;
    },
    // The pointer's place on the picture, which the arrow follows without the capture: in
    // 65536ths of the picture's width and height, held at its edges (a stroke that began on the
    // picture may leave it).
    pushPosition: function(e) {
      var rect = ZV.canvas.getBoundingClientRect();
      if (rect.width <= 0 || rect.height <= 0) return;
      var part = function(at, from, size) {
        return Math.max(0, Math.min(65535, Math.floor((at - from) / size * 65536)));
      };
      ZV.push(ZV.POSITION, part(e.clientX, rect.left, rect.width),
              part(e.clientY, rect.top, rect.height));
    },
    // A press on the picture asks the browser to capture the pointer; its refusal (a frame
    // without the permission, a browser that will not) leaves the page drawing with the
    // pointer's position.
    askCapture: function() {
      var canvas = ZV.canvas;
      if (!canvas.requestPointerLock) return ZV.refused('this browser cannot capture it');
      var asked;
      try {
        asked = canvas.requestPointerLock();
      } catch (error) {
        return ZV.refused(error && error.message);
      }
      if (asked && typeof asked.catch === 'function') {
        asked.catch(function(error) { ZV.refused(error && error.message); });
      }
    },
    // The browser refused the capture: from now on the arrow follows the pointer's position and
    // the buttons draw there, and the page no longer asks (each asking would cost a click). A
    // button still held from the press that asked goes down now.
    refused: function(reason) {
      if (ZV.absolute || ZV.captured || ZV.ended) return;
      // The browser's reason, without its words about the call that failed.
      reason = String(reason || '').replace(/^Failed to execute [^:]*: /, '').replace(/\.$/, '');
      ZV.absolute = true;
      ZV.canvas.classList.add('absolute');
      ZV.push(ZV.CAPTURE, 2, 0);
      ZV.note('Drawing with the pointer\'s position: the browser does not let this page capture' +
              ' the mouse' + (reason ? ' (' + reason + ')' : '') + '.');
      ZV.status();
      var held = ZV.held & ZV.swallowed;
      ZV.swallowed &= ~held;
      [1, 2, 4].forEach(function(bit) {
        if (!(held & bit)) return;
        ZV.pressed |= bit;
        ZV.push(ZV.BUTTON, bit, 1);
      });
    },
    // Buttons given down without the capture go up (the page lost its window mid-stroke).
    letGo: function() {
      [1, 2, 4].forEach(function(bit) {
        if (ZV.pressed & bit) ZV.push(ZV.BUTTON, bit, 0);
      });
      ZV.pressed = 0;
    },
    // A control of the page that was used gives the keys back to the program.
    giveKeysBack: function() {
      if (ZV.canvas && document.activeElement !== ZV.canvas) ZV.canvas.focus({preventScroll: true});
    },

    toggleFullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        var box = document.getElementById('zavotel-box') || ZV.canvas;
        if (box.requestFullscreen) box.requestFullscreen();
      }
    },

    // Sound may start only after the user's first gesture.
    startAudio: function() {
      var AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      if (!ZV.audio) {
        ZV.audio = new AudioContext();
        // A square wave of odd harmonics; Web Audio leaves out those above half the sampling
        // rate, so the wave is band-limited at every pitch.
        var n = 2048, real = new Float32Array(n), imag = new Float32Array(n);
        for (var k = 1; k < n; k += 2) imag[k] = 4 / (Math.PI * k);
        ZV.wave = ZV.audio.createPeriodicWave(real, imag, {disableNormalization: true});
      }
      if (ZV.audio.state === 'suspended') ZV.audio.resume();
      ZV.quietAfter(0);
    },

    // A context that stays quiet for two seconds after `ms` from now (and after every tone
    // already started) is suspended, so that an idle page costs nothing.
    quietAfter: function(ms) {
      var until = Math.max(ZV.quietFrom, performance.now() + ms);
      ZV.quietFrom = until;
      clearTimeout(ZV.quietTimer);
      ZV.quietTimer = setTimeout(function() { ZV.audio.suspend(); },
                                 until + 2000 - performance.now());
    },

    // The canvas takes the largest 4:3 place its box allows, in whole device pixels, and holds
    // the window's 640 x 200 image at a whole multiple across and down (or 320 across in a place
    // narrower than the image), which the browser
    // enlarges to its place without smoothing: the picture shows only its own colours. A new
    // size needs the whole picture again.
    fitCanvas: function() {
      var canvas = ZV.canvas;
      var box = canvas.parentElement;
      var ratio = window.devicePixelRatio || 1;
      var room = Math.max(1, Math.floor(Math.min(box.clientWidth, box.clientHeight * 4 / 3) * ratio));
      var across = room - room % 4;
      var down = across * 3 / 4;
      canvas.style.width = across / ratio + 'px';
      canvas.style.height = down / ratio + 'px';
      // Narrower than 640 device pixels, the canvas holds one column for each of the screen's
      // 320, so that the browser drops none of them.
      var w = across < 640 ? 320 : 640 * Math.floor(across / 640);
      var h = 200 * Math.max(1, Math.floor(down / 200));
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        ZV.push(ZV.INVALIDATE, 0, 0);
      }
    },

    status: function() {
      var line = document.getElementById('zavotel-capture');
      if (!line || ZV.ended) return;
      line.textContent = ZV.captured ? 'The mouse is captured: Esc (or Ctrl+F10) lets it go.'
                       : ZV.absolute ? 'Drawing with the pointer\'s position on the picture.'
                       : 'The arrow follows the pointer; click the picture to capture the mouse.';
    },

    note: function(text) {
      console.info('zavotel: ' + text);
      var line = document.getElementById('zavotel-note');
      if (!line) return;
      line.textContent = text;
      clearTimeout(ZV.noteTimer);
      ZV.noteTimer = setTimeout(function() { line.textContent = ''; }, 4000);
    },

    download: function(name, blob) {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 10000);
    },

    // Every file of the path, for the download list.
    listFiles: function() {
      var list = document.getElementById('zavotel-files');
      if (!list) return;
      var names = FS.readdir('/zavotel').filter(function(name) {
        return name !== '.' && name !== '..' && FS.isFile(FS.stat('/zavotel/' + name).mode);
      }).sort();
      var chosen = list.value;
      list.textContent = '';
      names.forEach(function(name) {
        var option = document.createElement('option');
        option.textContent = name;
        list.appendChild(option);
      });
      if (names.indexOf(chosen) >= 0) list.value = chosen;
      // The panel's list follows (web_panel.js).
      if (ZV.filesChanged) ZV.filesChanged();
    },

    // Hands one file of the kept directory to IndexedDB as it now stands: its data (with the
    // directories it lies in), or its absence. Only that file's entry changes, so that pages in
    // other tabs, which keep their own files in the same store, lose none of theirs; they are
    // told of the change and take it in.
    keep: function(path) {
      ZV.keeping++;
      var time = FS.analyzePath(path).exists ? FS.stat(path).mtime.getTime() : null;
      var finish = function(error) {
        ZV.keeping--;
        if (!error && path === ZV.COPY) ZV.localCopyKept(time);
        if (error) {
          console.error('zavotel: ' + path + ' could not be kept in the browser: ' + error);
        } else if (ZV.tabs && path.indexOf(ZV.STATE) !== 0) {
          ZV.tabs.postMessage({path: path});
        }
        if (ZV.keeping === 0) ZV.listFiles();
        // How many changes were kept, for whoever waits for them.
        window.zavotelPersisted = (window.zavotelPersisted || 0) + 1;
      };
      IDBFS.getDB(ZV.KEPT, function(error, db) {
        if (error) return finish(error);
        var transaction;
        try {
          transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        } catch (e) {
          return finish(e);
        }
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        transaction.oncomplete = function() { finish(null); };
        transaction.onerror = function(e) {
          e.preventDefault();
          finish(transaction.error || 'the store refused the change');
        };
        if (!FS.analyzePath(path).exists) {
          store.delete(path);
          return;
        }
        // The directories between the kept directory and the file, then the file.
        var parts = path.slice(ZV.KEPT.length + 1).split('/');
        var at = ZV.KEPT;
        parts.forEach(function(part) {
          at += '/' + part;
          IDBFS.loadLocalEntry(at, function(e, entry) {
            if (!e) store.put(entry, at);
          });
        });
      });
    },

    // Another tab kept or removed `path`: this page's copy of the kept files follows.
    takeKept: function(path) {
      IDBFS.getDB(ZV.KEPT, function(error, db) {
        if (error) return;
        var request = db.transaction([IDBFS.DB_STORE_NAME], 'readonly')
                          .objectStore(IDBFS.DB_STORE_NAME).get(path);
        request.onsuccess = function() {
          var entry = request.result;
          try {
            if (entry) {
              FS.mkdirTree(PATH.dirname(path));
              IDBFS.storeLocalEntry(path, entry, function() {});
            } else if (FS.analyzePath(path).exists) {
              FS.unlink(path);
            }
          } catch (e) {
            console.error('zavotel: ' + path + ' from another tab could not be taken in: ' + e);
          }
          ZV.listFiles();
        };
      });
    },

    // The recovery copy left by an earlier page: offered at the start as "Unstored work from
    // 14:02 — Restore / Discard"; Restore starts the page again with ?recover.
    offerRecovery: function() {
      var info = FS.analyzePath(ZV.COPY);
      if (!info.exists) return;
      var when = FS.stat(ZV.COPY).mtime;
      ZV.copyTime = when.getTime();
      if (ZV.recovering) return;
      var offer = document.getElementById('zavotel-recovery');
      if (!offer) return;
      var two = function(n) { return (n < 10 ? '0' : '') + n; };
      var time = two(when.getHours()) + ':' + two(when.getMinutes());
      if (when.toDateString() !== new Date().toDateString()) {
        time = when.toLocaleDateString() + ' ' + time;
      }
      document.getElementById('zavotel-recovery-time').textContent = time;
      offer.hidden = false;
    },
    restoreCopy: function() {
      ZV.leaving = true;
      window.location.search = '?recover';
    },
    discardCopy: function() {
      document.getElementById('zavotel-recovery').hidden = true;
      if (!FS.analyzePath(ZV.COPY).exists) return;
      FS.unlink(ZV.COPY);
      ZV.keep(ZV.COPY);
      ZV.copyTime = undefined;
      console.info('zavotel: the unstored work of an earlier page was discarded');
    },

    // Whether this page holds work that no stored file holds: the editor keeps its recovery copy
    // exactly then, and this page wrote it (or took it in at the start).
    unstored: function() {
      if (!ZV.running || ZV.ended || !FS.analyzePath(ZV.COPY).exists) return false;
      return ZV.recovering || FS.stat(ZV.COPY).mtime.getTime() !== ZV.copyTime;
    },
    // The page goes out of sight: the program writes the recovery copy with the latest work at
    // its next poll (a page that stays alive a moment longer, as one hidden behind another tab).
    hidden: function() {
      if (ZV.running && !ZV.ended) ZV.push(ZV.RECOVERY_COPY, 0, 0);
      ZV.writeCopy();
    },
    // The page is going away or out of sight: it may not live to see IndexedDB keep the
    // recovery copy as it stands, so a copy small enough for the browser's synchronous local
    // storage is put there too, and the next page takes it from there when it is the newer.
    writeCopy: function() {
      if (!ZV.running) return;
      try {
        if (!FS.analyzePath(ZV.COPY).exists) {
          localStorage.removeItem(ZV.LOCAL_COPY);
          return;
        }
        var bytes = FS.readFile(ZV.COPY);
        if (bytes.length > ZV.LOCAL_COPY_LIMIT) return;
        var text = '';
        for (var i = 0; i < bytes.length; i += 8192) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        }
        localStorage.setItem(ZV.LOCAL_COPY, JSON.stringify(
            {time: FS.stat(ZV.COPY).mtime.getTime(), data: btoa(text)}));
      } catch (e) {
        console.error('zavotel: the recovery copy could not be put in local storage: ' + e);
      }
    },
    localCopy: function() {
      try {
        return JSON.parse(localStorage.getItem(ZV.LOCAL_COPY) || 'null');
      } catch (e) {
        return null;
      }
    },
    // IndexedDB kept the recovery copy of `time` (null: its absence): a copy in local storage
    // that is no newer is let go.
    localCopyKept: function(time) {
      var saved = ZV.localCopy();
      if (saved && (time === null || saved.time <= time)) localStorage.removeItem(ZV.LOCAL_COPY);
    },
    // At the start: the copy the last page put in local storage, when it is newer than the one
    // IndexedDB kept, takes that one's place.
    takeLocalCopy: function() {
      var saved = ZV.localCopy();
      if (!saved || typeof saved.data !== 'string') return;
      if (FS.analyzePath(ZV.COPY).exists && FS.stat(ZV.COPY).mtime.getTime() >= saved.time) return;
      var text = atob(saved.data);
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      FS.mkdirTree(ZV.STATE);
      FS.writeFile(ZV.COPY, bytes);
      FS.utime(ZV.COPY, saved.time, saved.time);
      ZV.keep(ZV.COPY);
    },

    // An uploaded file joins the kept files: one larger than Recall reads is refused, and one
    // under a name that is taken replaces it only when the user says so. Whether it is an
    // animation shows when it is recalled (a damaged one says so there). With `open` it is
    // opened in the editor once it is kept (ZV.openAnimation, web_panel.js). The extension is
    // made lower case, as Recall adds it.
    openFile: function(file, open) {
      var name = file.name.replace(/[\/\\]/g, '_').replace(/\.zvt$/i, '.zvt');
      var path = ZV.KEPT + '/' + name;
      if (file.size > ZV.RECALL_LIMIT) {
        ZV.note(name + ' is refused: at ' + Math.ceil(file.size / 1048576) +
                ' MB it is larger than Recall reads (' + (ZV.RECALL_LIMIT >> 20) + ' MB).');
        return;
      }
      if (FS.analyzePath(path).exists &&
          !window.confirm(name + ' is among the kept files already. Replace it?')) {
        ZV.note(name + ' was not uploaded: the kept file stays.');
        return;
      }
      file.arrayBuffer().then(function(data) {
        FS.writeFile(path, new Uint8Array(data));
        ZV.keep(path);
        if (open && ZV.openAnimation && /\.zvt$/.test(name)) {
          // The note first, so that Recall's own (a damaged file) follows it.
          ZV.note(name + ' is kept in the path, and opens now.');
          ZV.openAnimation(path);
        } else {
          ZV.note(name + ' is in the path: r and its name recall it.');
        }
      });
    },

    // A picture dropped on the page becomes the tracing picture: the browser decodes it, its
    // pixels wait in a file of the in-browser file system until the program takes them at a poll
    // (the page never calls into the program while it waits). A picture that cannot be decoded
    // says why in the same way.
    tracePicture: function(file) {
      var fail = function(reason) {
        FS.writeFile(ZV.TRACE_FAILURE, file.name.replace(/\n/g, ' ') + '\n' + reason);
        ZV.push(ZV.TRACE, 0, 0);
      };
      if (typeof createImageBitmap !== 'function') return fail('this browser decodes no pictures');
      createImageBitmap(file).then(function(bitmap) {
        var w = bitmap.width, h = bitmap.height;
        if (w < 1 || h < 1 || w > 8192 || h > 8192) return fail('it is ' + w + ' x ' + h + ' pixels');
        var canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        var context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        var pixels = context.getImageData(0, 0, w, h).data;
        FS.writeFile(ZV.TRACE_PICTURE, new Uint8Array(pixels.buffer, pixels.byteOffset, pixels.length));
        ZV.push(ZV.TRACE, w, h);
      }, function(error) {
        fail(error && error.message ? error.message : 'the browser cannot decode it');
      });
    },

    // Files dropped on the page: an animation joins the kept files as an upload does, and opens
    // when it is the only one; a picture becomes the tracing picture.
    dropFiles: function(files) {
      var animations = Array.prototype.filter.call(files, function(f) {
        return /\.zvt$/i.test(f.name);
      });
      for (var i = 0; i < files.length; i++) {
        var file = files[i];
        if (/\.zvt$/i.test(file.name)) ZV.openFile(file, animations.length === 1);
        else ZV.tracePicture(file);
      }
    },

    downloadChosen: function() {
      var list = document.getElementById('zavotel-files');
      if (!list || !list.value) return;
      var data = FS.readFile('/zavotel/' + list.value);
      ZV.download(list.value, new Blob([data], {type: 'application/octet-stream'}));
    },

    install: function() {
      if (typeof document === 'undefined') return;
      var canvas = ZV.canvas = document.getElementById('canvas');
      canvas.addEventListener('mousedown', function(e) {
        e.preventDefault();
        ZV.giveKeysBack();
        ZV.startAudio();
        var bit = ZV.buttonBit(e);
        if (!bit) return;
        if (ZV.captured) {
          ZV.push(ZV.BUTTON, bit, 1);
          return;
        }
        ZV.pushPosition(e);
        if (ZV.absolute) {
          ZV.pressed |= bit;
          ZV.push(ZV.BUTTON, bit, 1);
          return;
        }
        ZV.swallowed |= bit;
        ZV.held |= bit;
        ZV.askCapture();
      });
      document.addEventListener('mouseup', function(e) {
        var bit = ZV.buttonBit(e);
        if (!bit) return;
        ZV.held &= ~bit;
        if (ZV.swallowed & bit) {
          ZV.swallowed &= ~bit;
          return;
        }
        if (ZV.captured) {
          ZV.push(ZV.BUTTON, bit, 0);
        } else if (ZV.pressed & bit) {
          ZV.pressed &= ~bit;
          ZV.pushPosition(e);
          ZV.push(ZV.BUTTON, bit, 0);
        }
      });
      document.addEventListener('mousemove', function(e) {
        if (ZV.captured) {
          // In 256ths of a device-independent pixel, so that fractions add up.
          ZV.push(ZV.MOTION, Math.round(e.movementX * 256), Math.round(e.movementY * 256));
          return;
        }
        // Without the capture the arrow follows the pointer over the picture, and anywhere while
        // a stroke goes on.
        if (ZV.pressed || ZV.onPicture(e)) ZV.pushPosition(e);
      });
      // A touch or a pen draws as the left button held, at its place; one contact at a time. The
      // mouse's own events stay the mouse's, and the page neither scrolls nor zooms for a
      // contact on the picture (touch-action in shell.html).
      canvas.addEventListener('pointerdown', function(e) {
        if (e.pointerType === 'mouse') return;
        e.preventDefault();
        if (ZV.contact !== null || ZV.ended) return;
        ZV.startAudio();
        ZV.giveKeysBack();
        ZV.contact = e.pointerId;
        try {
          canvas.setPointerCapture(e.pointerId);
        } catch (error) {
          // The contact's moves then come only while it stays on the picture.
        }
        ZV.pushPosition(e);
        ZV.push(ZV.BUTTON, 1, 1);
      });
      canvas.addEventListener('pointermove', function(e) {
        // A pen held near the picture moves the arrow before it touches.
        if (e.pointerId === ZV.contact ||
            (e.pointerType === 'pen' && ZV.contact === null && !ZV.captured && ZV.onPicture(e))) {
          ZV.pushPosition(e);
        }
      });
      var lift = function(e) {
        if (e.pointerId !== ZV.contact) return;
        ZV.contact = null;
        if (e.type === 'pointerup') ZV.pushPosition(e);
        ZV.push(ZV.BUTTON, 1, 0);
      };
      canvas.addEventListener('pointerup', lift);
      canvas.addEventListener('pointercancel', lift);
      canvas.addEventListener('lostpointercapture', lift);
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      document.addEventListener('pointerlockchange', function() {
        ZV.captured = document.pointerLockElement === canvas;
        if (!ZV.captured) ZV.releasedAt = performance.now();
        ZV.push(ZV.CAPTURE, ZV.captured ? 1 : 0, 0);
        ZV.status();
      });
      // The refusal may come only as this event; the asking's own answer, which gives the
      // reason, comes first where there is one.
      document.addEventListener('pointerlockerror', function() {
        setTimeout(function() { ZV.refused(''); }, 50);
      });
      window.addEventListener('blur', function() {
        if (ZV.captured) document.exitPointerLock();
        ZV.letGo();
      });
      document.addEventListener('keydown', function(e) {
        var target = e.target;
        if (target && target.tagName === 'INPUT' && !ZV.captured) return;
        // The file list keeps only the keys that choose in it; any other key is the program's,
        // as is every key pressed on a button, and the picture takes the keys from then on.
        if (target && target.tagName === 'SELECT' && !ZV.captured &&
            /^(Arrow(Up|Down)|Home|End|Page(Up|Down)| |Enter|Escape|Tab)$/.test(e.key))
          return;
        if (target && (target.tagName === 'SELECT' || target.tagName === 'BUTTON')) ZV.giveKeysBack();
        ZV.startAudio();
        // Escape on the captured pointer is the browser's: it lets the pointer go, and the
        // program does not see it too (the key may arrive just after the release).
        if (e.key === 'Escape' && (ZV.captured || performance.now() - ZV.releasedAt < 250)) return;
        // A modifier alone is no key.
        if (/^(Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock)$/.test(e.key)) return;
        // Ctrl+F5 is the browser's reload on some systems: Alt+P is the screenshot too.
        if (e.altKey && e.code === 'KeyP') {
          e.preventDefault();
          ZV.pushKey(0, ZV.F1 + 4, ZV.CTRL);
          return;
        }
        var c = ZV.keyCharacter(e);
        var key = ZV.windowKey(e);
        // The window's keys and the typed characters are the program's, not the browser's; F12
        // (the browser's tools) stays the browser's.
        if (c !== 0 || (key >= ZV.F1 && key < ZV.F1 + 11) || (e.altKey && key === ZV.ENTER) ||
            (e.ctrlKey && key >= 97)) {
          e.preventDefault();
        }
        ZV.pushKey(c, key, ZV.modifiers(e));
      });
      document.addEventListener('dragover', function(e) { e.preventDefault(); });
      document.addEventListener('drop', function(e) {
        e.preventDefault();
        if (e.dataTransfer && e.dataTransfer.files) ZV.dropFiles(e.dataTransfer.files);
      });
      window.addEventListener('resize', ZV.fitCanvas);
      document.addEventListener('fullscreenchange', ZV.fitCanvas);
      var open = document.getElementById('zavotel-open');
      var chooser = document.getElementById('zavotel-upload');
      if (open && chooser) {
        open.addEventListener('click', function() { chooser.click(); });
        chooser.addEventListener('change', function() {
          // One file chosen opens; several join the kept files.
          for (var i = 0; i < chooser.files.length; i++) {
            ZV.openFile(chooser.files[i], chooser.files.length === 1);
          }
          chooser.value = '';
        });
      }
      // A button that was clicked, a file list where a file was chosen and a file chooser that
      // was answered give the keys back to the program (after their own handlers, which run
      // first as the events rise).
      document.addEventListener('click', function(e) {
        if (e.target && e.target.closest && e.target.closest('button')) ZV.giveKeysBack();
      });
      document.addEventListener('change', function(e) {
        if (e.target && (e.target.tagName === 'SELECT' || e.target.tagName === 'INPUT'))
          ZV.giveKeysBack();
      });
      var save = document.getElementById('zavotel-download');
      if (save) save.addEventListener('click', ZV.downloadChosen);
      var shot = document.getElementById('zavotel-shot');
      if (shot) shot.addEventListener('click', function() { ZV.pushKey(0, ZV.F1 + 4, ZV.CTRL); });
      var restore = document.getElementById('zavotel-restore');
      if (restore) restore.addEventListener('click', ZV.restoreCopy);
      var discard = document.getElementById('zavotel-discard');
      if (discard) discard.addEventListener('click', ZV.discardCopy);
      window.addEventListener('beforeunload', function(e) {
        if (ZV.leaving || !ZV.unstored()) return;
        e.preventDefault();
        e.returnValue = '';
      });
      window.addEventListener('pagehide', ZV.writeCopy);
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') ZV.hidden();
      });
      if (typeof BroadcastChannel !== 'undefined') {
        ZV.tabs = new BroadcastChannel('zavotel-kept');
        ZV.tabs.onmessage = function(e) {
          if (ZV.running && e.data && typeof e.data.path === 'string') ZV.takeKept(e.data.path);
        };
      }
      // Kept files should outlast the browser's clean-ups when space runs short.
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then(function(granted) {
          console.info('zavotel: the files kept in this browser are ' +
                       (granted ? 'persistent' : 'kept as long as the browser allows'));
        });
      }
      ZV.status();
      ZV.fitCanvas();
    },
  },

  // Mounts the IndexedDB file system on /zavotel and reads what it kept.
  web_js_mount__deps: ['$ZV', '$FS', '$IDBFS'],
  web_js_mount: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      FS.mkdir(ZV.KEPT);
      FS.mount(IDBFS, {}, ZV.KEPT);
      FS.syncfs(true, function(error) {
        if (error) console.error('zavotel: the kept files could not be read: ' + error);
        ZV.running = true;
        try {
          ZV.takeLocalCopy();
        } catch (e) {
          console.error('zavotel: the recovery copy in local storage could not be taken: ' + e);
        }
        ZV.listFiles();
        ZV.offerRecovery();
        wakeUp(error ? 1 : 0);
      });
    });
  },

  web_js_keep__deps: ['$ZV', '$FS', '$IDBFS', '$PATH'],
  web_js_keep: function(path) { ZV.keep(UTF8ToString(path)); },

  // Sleeps `ms` milliseconds, or less when an event arrives; 0 only lets the browser run. A
  // sleep after a wake that came while the program ran (the export's encoder finishing inside
  // the program's call) ends at once, as an event waiting does.
  web_js_sleep__deps: ['$ZV'],
  web_js_sleep: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var missed = ZV.wakeMissed;
      ZV.wakeMissed = false;
      if ((ZV.queue.length > 0 || missed) && ms > 0) {
        setTimeout(wakeUp, 0);
        return;
      }
      ZV.wake = wakeUp;
      if (ms > 0) {
        ZV.wakeTimer = setTimeout(ZV.wakeUp, ms);
        return;
      }
      // A message comes back at once, where a timer of 0 may wait some milliseconds.
      if (!ZV.channel) {
        ZV.channel = new MessageChannel();
        ZV.channel.port1.onmessage = function() { ZV.wakeUp(); };
      }
      ZV.channel.port2.postMessage(0);
    });
  },

  // The oldest waiting event into `out` (type, a, b); 0 when none waits.
  web_js_take_event__deps: ['$ZV'],
  web_js_take_event: function(out) {
    var e = ZV.queue.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e[0];
    HEAP32[(out >> 2) + 1] = e[1];
    HEAP32[(out >> 2) + 2] = e[2];
    return 1;
  },

  // The canvas's size in device pixels, and its size on the page in CSS pixels.
  web_js_canvas_size__deps: ['$ZV'],
  web_js_canvas_size: function(out) {
    ZV.fitCanvas();
    var canvas = ZV.canvas;
    HEAP32[out >> 2] = canvas.width;
    HEAP32[(out >> 2) + 1] = canvas.height;
    HEAPF64[(out + 8) >> 3] = canvas.clientWidth;
    HEAPF64[(out + 16) >> 3] = canvas.clientHeight;
  },

  // Puts `w` x `h` RGBA pixels at `data` (rows `stride` pixels apart) onto the canvas at (x, y).
  web_js_draw__deps: ['$ZV'],
  web_js_draw: function(data, stride, x, y, w, h) {
    var context = ZV.context || (ZV.context = ZV.canvas.getContext('2d', {alpha: false}));
    // A view of the program's memory: putImageData copies it.
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, data, stride * h * 4);
    context.putImageData(new ImageData(pixels, stride, h), x, y, 0, 0, w, h);
    // The page's start-up time, for whoever measures it.
    if (window.zavotelFirstDraw === undefined) window.zavotelFirstDraw = performance.now();
  },

  // A square wave of `hz` for `ms` with short ramps; nothing when sound has not started.
  web_js_tone__deps: ['$ZV'],
  web_js_tone: function(hz, ms) {
    var audio = ZV.audio;
    if (!audio) return;
    if (audio.state === 'suspended') audio.resume();
    var ramp = 0.0025, start = audio.currentTime, end = start + ms / 1000;
    var oscillator = audio.createOscillator();
    var gain = audio.createGain();
    oscillator.setPeriodicWave(ZV.wave);
    oscillator.frequency.value = hz;
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(0.2, start + ramp);
    gain.gain.setValueAtTime(0.2, Math.max(start + ramp, end));
    gain.gain.linearRampToValueAtTime(0, Math.max(start + ramp, end) + ramp);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(end + 2 * ramp);
    ZV.quietAfter(ms);
  },

  // Offers `w` x `h` RGBA pixels as the PNG download `name`.
  web_js_screenshot__deps: ['$ZV'],
  web_js_screenshot: function(data, w, h, name) {
    var canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, data, w * h * 4);
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), w, h), 0, 0);
    var file = UTF8ToString(name);
    canvas.toBlob(function(blob) { ZV.download(file, blob); });
  },

  // The window's title becomes the page's; its note shows in the key line while it lasts.
  web_js_title__deps: ['$ZV'],
  web_js_title: function(title, note) {
    document.title = UTF8ToString(title);
    var text = UTF8ToString(note);
    if (text && text !== ZV.lastNote) console.info('zavotel: ' + text);
    ZV.lastNote = text;
    var line = document.getElementById('zavotel-note');
    if (!line || ZV.ended) return;
    if (text) {
      clearTimeout(ZV.noteTimer);
      line.textContent = text;
      ZV.windowNote = true;
    } else if (ZV.windowNote) {
      line.textContent = '';
      ZV.windowNote = false;
    }
  },

  web_js_toggle_fullscreen__deps: ['$ZV'],
  web_js_toggle_fullscreen: function() { ZV.toggleFullscreen(); },

  web_js_release_pointer: function() {
    if (document.pointerLockElement) document.exitPointerLock();
  },

  // Whether the page was opened as index.html?recover: the recovery copy is taken at start.
  // The address loses ?recover once it is read, so that a later reload offers the copy again
  // in place of taking it unasked.
  web_js_recover_requested__deps: ['$ZV'],
  web_js_recover_requested: function() {
    ZV.recovering = /(^|[?&])recover(=|&|$)/.test(window.location.search);
    if (ZV.recovering && window.history && window.history.replaceState) {
      window.history.replaceState(null, '', window.location.pathname + window.location.hash);
    }
    return ZV.recovering ? 1 : 0;
  },

  // The program has ended: the page says so.
  web_js_ended__deps: ['$ZV'],
  web_js_ended: function(status) {
    ZV.ended = true;
    if (document.pointerLockElement) document.exitPointerLock();
    var text = 'Zavotel has ended' + (status ? ' (status ' + status + ')' : '') +
               '. Reload the page to start it again.';
    var line = document.getElementById('zavotel-capture');
    if (line) line.textContent = text;
    var note = document.getElementById('zavotel-note');
    if (note) {
      clearTimeout(ZV.noteTimer);
      note.textContent = '';
    }
    var box = document.getElementById('zavotel-box');
    if (box) box.classList.add('ended');
    console.info('zavotel: ' + text);
    window.zavotelEnded = true;
  },
});
