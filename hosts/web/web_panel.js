// The page's one-click side: the panel that lists the samples and the kept files and opens one
// with a click, the animations dropped on the page, the links that hold an animation (Copy link,
// and a page opened from one), and the offline page (the service worker that scripts/web.sh writes
// beside the page). A file to open waits in `opening` and its event in the program's queue; the
// main loop recalls it between commands (web_panel.cpp, editor/shell/edit_request.h), so nothing
// here calls into the program while it waits.
mergeInto(LibraryManager.library, {
  $ZVP__deps: ['$ZV', '$FS'],
  $ZVP__postset: 'ZVP.install();',
  $ZVP: {
    // Event types, as web_host.h numbers them.
    OPEN: 10, LINK: 11,
    SAMPLES: '/samples',
    // A link's animation is opened from here, outside the kept files, so that nothing is stored.
    LINK_DIRECTORY: '/tmp/link', LINK_FILE: '/tmp/link/link.zvt',
    // The fragment of a link: the marker of its encoding ('n' the bytes as they are, 'd'
    // deflate-raw, 'g' gzip), then the bytes in base64url.
    FRAGMENT: '#zvt=',
    // The longest link made, in characters: 64 KB, which mail, chat and the browsers' address
    // bars carry whole.
    LINK_LIMIT: 65536,
    opening: [],   // absolute paths asked to open, oldest first, one WEB_OPEN event each
    linking: [],   // links waiting for the animation's bytes, oldest first
    panel: null,

    // Asks the program to open the animation at `path` at its next poll.
    open: function(path) {
      if (ZV.ended) {
        ZV.note('The program has ended: reload the page to open a file.');
        return;
      }
      ZVP.opening.push(path);
      ZV.push(ZVP.OPEN, 0, 0);
    },

    // The keys go back to the picture once the panel, the link's box or a button is done with.
    keysToPicture: function() {
      var active = document.activeElement;
      if (active && active !== document.body && active.blur) active.blur();
      if (ZV.canvas && ZV.canvas.focus) ZV.canvas.focus({preventScroll: true});
    },

    // "12 KB", "3.4 MB".
    size: function(bytes) {
      if (bytes < 1024) return bytes + ' B';
      if (bytes < 1048576) return Math.ceil(bytes / 1024) + ' KB';
      return (bytes / 1048576).toFixed(1) + ' MB';
    },

    // The animation files of `directory`, sorted by name: [{name, path, size, time}].
    animations: function(directory) {
      var found = [];
      if (!FS.analyzePath(directory).exists) return found;
      FS.readdir(directory).forEach(function(name) {
        if (!/\.zvt$/.test(name)) return;
        var path = directory + '/' + name;
        var stat = FS.stat(path);
        if (FS.isFile(stat.mode)) {
          found.push({name: name, path: path, size: stat.size, time: stat.mtime});
        }
      });
      return found.sort(function(a, b) {
        return a.name < b.name ? -1 : (a.name > b.name ? 1 : 0);
      });
    },
    // Whether the kept file is still the sample the page put there under the same name.
    sameAsSample: function(file, samples) {
      var sample = samples.find(function(s) { return s.name === file.name; });
      if (!sample || sample.size !== file.size) return false;
      var a = FS.readFile(sample.path), b = FS.readFile(file.path);
      for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
      return true;
    },

    // The panel's lists as the files now stand: the samples, then the files kept in this browser
    // (less the samples' own copies, which the samples' list opens).
    fill: function() {
      var panel = ZVP.panel;
      if (!panel || panel.hidden || !ZV.running) return;
      var samples = ZVP.animations(ZVP.SAMPLES);
      var kept = ZVP.animations(ZV.KEPT).filter(function(f) {
        return !ZVP.sameAsSample(f, samples);
      });
      var list = function(id, files, empty) {
        var at = document.getElementById(id);
        at.textContent = '';
        if (files.length === 0) {
          var none = document.createElement('li');
          none.className = 'zavotel-none';
          none.textContent = empty;
          at.appendChild(none);
        }
        files.forEach(function(file) {
          var item = document.createElement('li');
          var button = document.createElement('button');
          button.type = 'button';
          button.dataset.path = file.path;
          var name = document.createElement('span');
          name.textContent = file.name;
          var about = document.createElement('small');
          about.textContent = ZVP.size(file.size) +
              (at.id === 'zavotel-kept' ? ' · ' + file.time.toLocaleDateString() : '');
          button.append(name, about);
          item.appendChild(button);
          at.appendChild(item);
        });
      };
      list('zavotel-samples', samples, 'No samples in this build.');
      list('zavotel-kept', kept, 'None yet: s stores the animation, or drop a .zvt here.');
    },
    showPanel: function(shown) {
      var panel = ZVP.panel;
      if (!panel) return;
      panel.hidden = !shown;
      var toggle = document.getElementById('zavotel-panel-button');
      if (toggle) toggle.setAttribute('aria-expanded', shown ? 'true' : 'false');
      if (shown) ZVP.fill();
    },

    // The bytes in base64url, and back (null for text that is none).
    toBase64url: function(bytes) {
      var text = '';
      for (var i = 0; i < bytes.length; i += 8192) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      }
      return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    },
    fromBase64url: function(text) {
      text = text.replace(/=+$/, '');
      if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
      var binary;
      try {
        var padding = '==='.slice((text.length + 3) % 4);
        binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + padding);
      } catch (e) {
        return null;
      }
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
      return bytes;
    },

    // The compression this browser offers for links: deflate-raw, else gzip (the same data with
    // a header and a check sum), else none.
    format: function(Stream) {
      if (typeof Stream !== 'function') return null;
      var formats = ['deflate-raw', 'gzip'];
      for (var i = 0; i < formats.length; i++) {
        try {
          new Stream(formats[i]);
          return formats[i];
        } catch (e) {
          // Not offered here: the next one.
        }
      }
      return null;
    },
    // The bytes through a compression or decompression stream; a decompression that gives more
    // than `limit` bytes is stopped there and refused.
    through: function(bytes, stream, limit) {
      var reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
      var parts = [], total = 0;
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) {
            var whole = new Uint8Array(total), at = 0;
            parts.forEach(function(p) { whole.set(p, at); at += p.length; });
            return whole;
          }
          total += step.value.length;
          if (limit && total > limit) {
            reader.cancel();
            throw new Error('it unpacks to more than ' + ZVP.size(limit));
          }
          parts.push(step.value);
          return next();
        });
      };
      return next();
    },

    // The link of the animation's bytes: compressed where that is smaller. Refused (with the
    // note's words) without a frame or above the limit.
    makeLink: function(bytes) {
      if (bytes.length === 0) {
        return Promise.reject(new Error('Nothing to link yet: + adds a frame'));
      }
      var base = window.location.href.split('#')[0] + ZVP.FRAGMENT;
      var format = ZVP.format(window.CompressionStream);
      var packed = format ? ZVP.through(bytes, new CompressionStream(format))
                          : Promise.resolve(bytes);
      return packed.then(function(small) {
        var marker = 'n', data = bytes;
        if (small.length < bytes.length) {
          marker = format === 'gzip' ? 'g' : 'd';
          data = small;
        }
        var link = base + marker + ZVP.toBase64url(data);
        if (link.length > ZVP.LINK_LIMIT) {
          throw new Error('The animation is too large for a link: it would take ' +
                          ZVP.size(link.length) + ', and a link holds up to ' +
                          ZVP.size(ZVP.LINK_LIMIT) + '. Store it and share the file (Download).');
        }
        return link;
      });
    },
    // The animation's bytes from a link's fragment (after the '#zvt='), or the reason it is
    // damaged.
    readLink: function(fragment) {
      var marker = fragment.charAt(0);
      var data = ZVP.fromBase64url(fragment.slice(1));
      if (!/^[ndg]$/.test(marker)) return Promise.reject(new Error('it names no known encoding'));
      if (data === null || data.length === 0) return Promise.reject(new Error('it holds no data'));
      if (marker === 'n') return Promise.resolve(data);
      var format = marker === 'd' ? 'deflate-raw' : 'gzip';
      var stream;
      try {
        stream = new DecompressionStream(format);
      } catch (e) {
        return Promise.reject(new Error('this browser cannot unpack ' + format));
      }
      return ZVP.through(data, stream, ZV.RECALL_LIMIT).catch(function(error) {
        throw new Error(error && /unpacks/.test(error.message) ? error.message
                                                               : 'its data does not unpack');
      });
    },

    // The link of the animation to the clipboard. The clipboard is asked at once, while the click
    // still counts as the user's, with the text to follow when the program has given the bytes
    // and they are packed; where the clipboard refuses, the link shows in a box to copy.
    copyLink: function() {
      if (!ZV.running || ZV.ended) {
        ZV.note(ZV.ended ? 'The program has ended: reload the page to make a link.'
                         : 'The page is still starting: a link can be made in a moment.');
        return;
      }
      var link = new Promise(function(resolve) {
        ZVP.linking.push(resolve);
        ZV.push(ZVP.LINK, 0, 0);
      }).then(ZVP.makeLink);
      var clipboard = navigator.clipboard;
      var asText = function() {
        return link.then(function(text) {
          if (!clipboard || !clipboard.writeText) throw new Error('no clipboard');
          return clipboard.writeText(text);
        });
      };
      var copied;
      if (clipboard && clipboard.write && typeof ClipboardItem === 'function') {
        var blob = link.then(function(text) { return new Blob([text], {type: 'text/plain'}); });
        // The clipboard may let the promise go unread; its refusal is the link's own, noted below.
        blob.catch(function() {});
        try {
          copied = clipboard.write([new ClipboardItem({'text/plain': blob})]).catch(asText);
        } catch (e) {
          copied = asText();
        }
      } else {
        copied = asText();
      }
      link.then(function(text) {
        window.zavotelLink = text;
        copied.then(function() {
          ZV.note('The link is copied (' + ZVP.size(text.length) + '): it opens this animation.');
          window.zavotelLinkCopied = (window.zavotelLinkCopied || 0) + 1;
        }, function() {
          ZVP.showLink(text);
        });
      }, function(error) {
        copied.catch(function() {});
        ZV.note(error.message);
        window.zavotelLinkRefused = (window.zavotelLinkRefused || 0) + 1;
      });
    },
    // The clipboard refused: the link shows selected, to be copied by hand.
    showLink: function(text) {
      var box = document.getElementById('zavotel-link-box');
      var field = document.getElementById('zavotel-link-text');
      if (!box || !field) return;
      field.value = text;
      box.hidden = false;
      field.focus();
      field.select();
      ZV.note('The clipboard was refused: copy the link from its box (Ctrl+C).');
    },
    hideLink: function() {
      var box = document.getElementById('zavotel-link-box');
      if (box) box.hidden = true;
      ZVP.keysToPicture();
    },

    // The page's own link, when its address holds one: the animation opens in the editor from a
    // file outside the kept ones. A page started to take the recovery copy leaves the link for
    // later, so that the copy is not covered.
    openLink: function() {
      var hash = window.location.hash;
      if (hash.indexOf(ZVP.FRAGMENT) !== 0 || ZV.recovering) return;
      ZVP.readLink(hash.slice(ZVP.FRAGMENT.length)).then(function(bytes) {
        FS.mkdirTree(ZVP.LINK_DIRECTORY);
        FS.writeFile(ZVP.LINK_FILE, bytes);
        ZVP.open(ZVP.LINK_FILE);
        ZV.note('The link\'s animation is open; it is kept nowhere until s stores it.');
      }, function(error) {
        ZV.note('The link is damaged (' + error.message + '): nothing was opened.');
      });
    },

    // After one visit the page loads from the worker's cache, with the network or without. Asked
    // once the page has its files, so that the worker's filling of its cache does not slow the
    // page's first start.
    keepOffline: function() {
      if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
      var controlled = !!navigator.serviceWorker.controller;
      navigator.serviceWorker.register('sw.js').catch(function(error) {
        console.info('zavotel: the page cannot be kept for use offline: ' + error);
      });
      navigator.serviceWorker.addEventListener('controllerchange', function() {
        if (controlled) ZV.note('A new version of the page is ready: reload to use it.');
        controlled = true;
      });
    },

    install: function() {
      if (typeof document === 'undefined') return;
      var panel = ZVP.panel = document.getElementById('zavotel-panel');
      var toggle = document.getElementById('zavotel-panel-button');
      if (panel && toggle) {
        toggle.addEventListener('click', function() { ZVP.showPanel(panel.hidden); });
        panel.addEventListener('click', function(e) {
          var button = e.target.closest && e.target.closest('button');
          if (!button) return;
          if (button.dataset.path) ZVP.open(button.dataset.path);
          ZVP.showPanel(false);
          ZVP.keysToPicture();
        });
        // Escape in the panel closes it; Enter and Space on an entry are the entry's. The
        // program sees none of them.
        panel.addEventListener('keydown', function(e) {
          if (e.key === 'Escape') {
            ZVP.showPanel(false);
            ZVP.keysToPicture();
          } else if (e.key !== 'Enter' && e.key !== ' ') {
            return;
          }
          e.stopPropagation();
        });
        ZV.filesChanged = ZVP.fill;
      }
      ZV.openAnimation = ZVP.open;
      var copy = document.getElementById('zavotel-link');
      if (copy) copy.addEventListener('click', ZVP.copyLink);
      var close = document.getElementById('zavotel-link-close');
      if (close) close.addEventListener('click', ZVP.hideLink);
      var box = document.getElementById('zavotel-link-box');
      if (box) {
        box.addEventListener('keydown', function(e) {
          if (e.key !== 'Escape') return;
          e.stopPropagation();
          ZVP.hideLink();
        });
      }
      window.addEventListener('hashchange', function() {
        if (ZV.running) ZVP.openLink();
      });
    },
  },

  web_js_take_open__deps: ['$ZVP'],
  web_js_take_open: function(out, size) {
    var path = ZVP.opening.shift();
    if (path === undefined) return 0;
    return stringToUTF8(path, out, size);
  },

  web_js_link__deps: ['$ZVP'],
  web_js_link: function(data, size) {
    var waiting = ZVP.linking.shift();
    if (waiting) waiting(HEAPU8.slice(data, data + size));
  },

  web_js_started__deps: ['$ZVP'],
  web_js_started: function() {
    ZVP.openLink();
    ZVP.keepOffline();
  },
});
