// The page's side of the animation's export and of the numbered downloads (hosts/web/
// web_export.cpp and web_screenshot.cpp call the functions below). The program hands over its
// pictures at its polls, a few at a time, as the page asks for them; the page encodes them (the
// GIF with gifenc, the video with the browser's own encoder through WebCodecs, put into its file
// by mp4-muxer or webm-muxer, the animated PNG from pictures compressed by the browser's
// CompressionStream, the animated WebP from the browser's lossless WebP pictures) and offers the
// file as a download. The encoders live in encoders.js beside the page, loaded at the first
// export so that the page starts without them. Nothing here calls into the program: it only wakes the program's sleep, and the program asks
// how the export stands at its next poll.
mergeInto(LibraryManager.library, {
  $ZVX__deps: ['$ZV'],
  $ZVX: {
    ENCODERS: 'encoders.js',
    // The numbers of the downloads, by file suffix, in the page's local storage.
    NUMBERS: 'zavotel-numbers',
    // ExportKind (editor/window/animation_export.h).
    GIF: 0, VIDEO: 1, APNG: 2, WEBP: 3,
    // What web_js_export_state answers (hosts/web/web_downloads.h).
    BUSY: 0, WANTS: 1, DONE: 2,
    // Pictures handed over and waiting for their encoder, at most.
    AHEAD: 4,
    // The videos' quality: a fixed quantizer where the encoder takes one (WebCodecs takes one
    // for H.264 and VP9, under these names, and none for VP8), else a bit rate high enough that
    // the four colours stay flat at the lines.
    QUANTIZER: {avc: 12, vp9: 6},
    BITRATE: 8000000,
    // The picture a video holds a key frame at, every this many seconds.
    KEY_EVERY: 5,
    numbers: {}, // the downloads' numbers when local storage cannot keep them
    job: null,   // the export under way (web_js_export_begin makes it)
    loading: null,

    // The next number of the downloads named zavotel-NNNN<suffix>: one more than the last,
    // kept in local storage so that the numbers go on after a reload (and in every tab).
    nextNumber: function(suffix) {
      var numbers = ZVX.numbers;
      try {
        numbers = JSON.parse(localStorage.getItem(ZVX.NUMBERS) || '{}') || {};
      } catch (e) {}
      var next = (Number(numbers[suffix]) || 0) + 1;
      if (next > 9999) next = 1;
      numbers[suffix] = next;
      ZVX.numbers = numbers;
      try {
        localStorage.setItem(ZVX.NUMBERS, JSON.stringify(numbers));
      } catch (e) {
        console.error('zavotel: the downloads\' numbers could not be kept: ' + e);
      }
      return next;
    },
    numberedName: function(suffix) {
      return 'zavotel-' + String(ZVX.nextNumber(suffix)).padStart(4, '0') + suffix;
    },

    // encoders.js, loaded once; a failed load is tried again at the next export.
    loadEncoders: function() {
      if (!ZVX.loading) {
        ZVX.loading = new Promise(function(resolve, reject) {
          var script = document.createElement('script');
          script.src = ZVX.ENCODERS;
          script.onload = resolve;
          script.onerror = function() {
            ZVX.loading = null;
            script.remove();
            reject(new Error('the encoders (' + ZVX.ENCODERS + ') could not be loaded'));
          };
          document.head.appendChild(script);
        });
      }
      return ZVX.loading;
    },

    // The export ends: its note waits for the program's next poll.
    end: function(job, note) {
      if (job.ended) return;
      job.ended = true;
      job.note = note;
      if (job.encoder && job.encoder.state !== 'closed') {
        try { job.encoder.close(); } catch (e) {}
      }
      ZV.wakeUp();
    },
    fail: function(job, error) {
      var reason = error && error.message ? error.message : String(error);
      console.error('zavotel: the ' + job.label + ' could not be made: ' + reason);
      ZVX.end(job, job.label + ' not saved: ' + reason);
    },
    save: function(job, bytes, type, extra) {
      var name = ZVX.numberedName(job.suffix);
      ZV.download(name, new Blob([bytes], {type: type}));
      ZVX.end(job, 'saved ' + name + ' in your downloads' + (extra || ''));
    },

    startGif: function(job) {
      job.gif = GifEnc.GIFEncoder();
      job.suffix = '.gif';
      job.ready = true;
    },
    // A GIF picture, encoded at once: pixel indices into the colour table, shown `delay`
    // centiseconds, left in place for the next (which covers it whole).
    gifFrame: function(job, pixels, delay) {
      var first = job.given === 0;
      job.gif.writeFrame(pixels, job.width, job.height, {
        palette: first ? job.palette : undefined, repeat: 0, delay: delay * 10, dispose: 1,
        colorDepth: 2});
      job.given++;
      job.encoded++;
      if (job.encoded === job.total) {
        job.gif.finish();
        ZVX.save(job, job.gif.bytes(), 'image/gif');
      }
    },

    // The first video form this browser can encode: H.264 in MP4, as the desktop writes, else
    // VP9 or VP8 in WebM. Each is asked with a fixed quantizer first, then with a bit rate.
    chooseVideo: function(job) {
      var forms = [
        {codec: 'avc1.42001f', family: 'avc', file: 'mp4', mux: 'avc', label: 'MP4 with H.264'},
        {codec: 'vp09.00.10.08', family: 'vp9', file: 'webm', mux: 'V_VP9', label: 'WebM with VP9'},
        {codec: 'vp8', family: 'vp8', file: 'webm', mux: 'V_VP8', label: 'WebM with VP8'},
      ];
      var configs = [];
      forms.forEach(function(form) {
        var base = {codec: form.codec, width: job.width, height: job.height,
                    framerate: job.fps, latencyMode: 'quality'};
        if (form.family === 'avc') base.avc = {format: 'avc'};
        if (ZVX.QUANTIZER[form.family]) {
          configs.push({form: form, config: Object.assign({bitrateMode: 'quantizer'}, base)});
        }
        configs.push({form: form, config: Object.assign({bitrate: ZVX.BITRATE}, base)});
      });
      var at = 0;
      var next = function() {
        if (at >= configs.length) {
          return Promise.reject(new Error('this browser encodes none of H.264, VP9 and VP8'));
        }
        var tried = configs[at++];
        return VideoEncoder.isConfigSupported(tried.config).then(function(answer) {
          return answer.supported ? tried : next();
        }, next);
      };
      return next();
    },
    startVideo: function(job) {
      if (typeof VideoEncoder !== 'function' || typeof VideoFrame !== 'function') {
        return Promise.reject(new Error('this browser has no video encoder (WebCodecs); ' +
                                        'Ctrl+F6 saves a GIF'));
      }
      return ZVX.chooseVideo(job).then(function(chosen) {
        var form = chosen.form;
        var options = {codec: form.mux, width: job.width, height: job.height, frameRate: job.fps};
        if (form.file === 'mp4') {
          job.muxer = new Mp4Muxer.Muxer({target: new Mp4Muxer.ArrayBufferTarget(),
                                          video: options, fastStart: 'in-memory',
                                          firstTimestampBehavior: 'offset'});
          job.type = 'video/mp4';
        } else {
          job.muxer = new WebMMuxer.Muxer({target: new WebMMuxer.ArrayBufferTarget(),
                                           video: options, firstTimestampBehavior: 'offset'});
          job.type = 'video/webm';
        }
        job.suffix = '.' + form.file;
        job.quantizer = chosen.config.bitrateMode === 'quantizer' ? ZVX.QUANTIZER[form.family] : 0;
        job.family = form.family;
        if (form.family !== 'avc') {
          job.extra = ' (' + form.label + ': this browser has no H.264 encoder)';
          ZV.note('this browser has no H.264 encoder: the video becomes ' + form.label);
        }
        job.encoder = new VideoEncoder({
          output: function(chunk, meta) {
            if (job.ended) return;
            job.muxer.addVideoChunk(chunk, meta);
            job.encoded++;
            ZV.wakeUp();
          },
          error: function(error) { ZVX.fail(job, error); },
        });
        job.encoder.addEventListener('dequeue', function() { ZV.wakeUp(); });
        job.encoder.configure(chosen.config);
        // Each colour of the table in the video's terms: BT.601 at limited range, as the
        // desktop's videos are made.
        job.yuv = job.palette.map(function(c) {
          var r = c[0], g = c[1], b = c[2];
          return [((66 * r + 129 * g + 25 * b + 128) >> 8) + 16,
                  ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128,
                  ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128];
        });
        job.ready = true;
      });
    },
    // A video picture: the pixel indices as a 4:2:0 picture (each chroma sample the mean of its
    // four pixels), starting at its frame period and lasting one.
    videoFrame: function(job, pixels) {
      var w = job.width, h = job.height, yuv = job.yuv;
      var data = new Uint8Array(w * h * 3 / 2);
      var u = w * h, v = u + w * h / 4;
      for (var i = 0; i < w * h; i++) data[i] = yuv[pixels[i]][0];
      for (var y = 0; y < h; y += 2) {
        for (var x = 0; x < w; x += 2) {
          var p = y * w + x;
          var a = yuv[pixels[p]], b = yuv[pixels[p + 1]];
          var c = yuv[pixels[p + w]], d = yuv[pixels[p + w + 1]];
          var at = (y / 2) * (w / 2) + x / 2;
          data[u + at] = (a[1] + b[1] + c[1] + d[1] + 2) >> 2;
          data[v + at] = (a[2] + b[2] + c[2] + d[2] + 2) >> 2;
        }
      }
      var index = job.given++;
      var frame = new VideoFrame(data, {
        format: 'I420', codedWidth: w, codedHeight: h,
        timestamp: Math.round(index * 1e6 / job.fps), duration: Math.round(1e6 / job.fps),
        colorSpace: {primaries: 'smpte170m', transfer: 'smpte170m', matrix: 'smpte170m',
                     fullRange: false}});
      var options = {keyFrame: index % (ZVX.KEY_EVERY * job.fps) === 0};
      if (job.quantizer) options[job.family] = {quantizer: job.quantizer};
      try {
        job.encoder.encode(frame, options);
      } finally {
        frame.close();
      }
      if (job.given === job.total) {
        job.encoder.flush().then(function() {
          if (job.ended) return;
          job.muxer.finalize();
          ZVX.save(job, job.muxer.target.buffer, job.type, job.extra);
        }, function(error) { ZVX.fail(job, error); });
      }
    },

    // The pictures that the browser encodes one at a time, out of the program's turn (the
    // animated PNG's and the WebP's): each waits for the one before, so that they stay in order;
    // the file is put together when the last is in.
    queuePart: function(job, encode) {
      job.chain = job.chain.then(function() {
        return job.ended ? null : encode();
      }).then(function(part) {
        if (job.ended) return;
        job.parts.push(part);
        job.encoded++;
        ZV.wakeUp();
        if (job.encoded === job.total) job.assemble();
      }).catch(function(error) { ZVX.fail(job, error); });
    },
    // Four bytes, most significant first, or (little) least first.
    word: function(n, little) {
      var b = [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
      return little ? b.reverse() : b;
    },
    concat: function(parts) {
      var size = 0;
      parts.forEach(function(p) { size += p.length; });
      var out = new Uint8Array(size);
      var at = 0;
      parts.forEach(function(p) {
        out.set(p, at);
        at += p.length;
      });
      return out;
    },

    // The animated PNG: every picture indexed with the colour table, its rows unfiltered and
    // compressed by the browser into the zlib stream a PNG holds, each shown one frame period
    // and playing for ever. One picture is a still PNG, which every viewer shows.
    crc: function(bytes) {
      var table = ZVX.crcTable;
      if (!table) {
        table = ZVX.crcTable = new Int32Array(256);
        for (var n = 0; n < 256; n++) {
          var c = n;
          for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
          table[n] = c;
        }
      }
      var crc = -1;
      for (var i = 0; i < bytes.length; i++) crc = table[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
      return (crc ^ -1) >>> 0;
    },
    pngChunk: function(type, data) {
      var body = ZVX.concat([new Uint8Array(Array.from(type, function(c) {
        return c.charCodeAt(0);
      })), data]);
      return ZVX.concat([new Uint8Array(ZVX.word(data.length)), body,
                         new Uint8Array(ZVX.word(ZVX.crc(body)))]);
    },
    startApng: function(job) {
      if (typeof CompressionStream !== 'function') {
        throw new Error('this browser cannot compress pictures (CompressionStream)');
      }
      job.suffix = '.apng';
      var sequence = 0;
      var control = function(index) {
        var w = ZVX.word;
        return ZVX.pngChunk('fcTL', new Uint8Array([].concat(
            w(sequence++), w(job.width), w(job.height), w(0), w(0),
            [0, 1, job.fps >> 8, job.fps & 255, 0, 0])));
      };
      job.encodePicture = function(pixels, delay, index) {
        var rows = new Uint8Array((job.width + 1) * job.height);
        for (var y = 0; y < job.height; y++) {
          rows.set(pixels.subarray(y * job.width, (y + 1) * job.width), y * (job.width + 1) + 1);
        }
        var stream = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
        return new Response(stream).arrayBuffer().then(function(data) {
          data = new Uint8Array(data);
          var animated = job.total > 1;
          if (index === 0) {
            return ZVX.concat((animated ? [control(index)] : []).concat(
                [ZVX.pngChunk('IDAT', data)]));
          }
          var head = control(index);
          return ZVX.concat([head, ZVX.pngChunk('fdAT',
              ZVX.concat([new Uint8Array(ZVX.word(sequence++)), data]))]);
        });
      };
      job.assemble = function() {
        var w = ZVX.word;
        var head = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]),
                    ZVX.pngChunk('IHDR', new Uint8Array([].concat(
                        w(job.width), w(job.height), [8, 3, 0, 0, 0]))),
                    ZVX.pngChunk('PLTE', new Uint8Array([].concat.apply([], job.palette)))];
        if (job.total > 1) {
          head.push(ZVX.pngChunk('acTL', new Uint8Array([].concat(w(job.total), w(0)))));
        }
        var end = ZVX.pngChunk('IEND', new Uint8Array(0));
        ZVX.save(job, ZVX.concat(head.concat(job.parts, [end])), 'image/apng');
      };
      job.ready = true;
    },

    // The animated WebP: each picture encoded by the browser as a lossless WebP (a picture that
    // comes back lossy, or not as WebP, ends the export: the file holds the exact colours or is
    // not made), its chunks put into a frame of the animation shown `delay` milliseconds, over
    // the whole canvas without blending; it plays for ever.
    webpChunk: function(type, data) {
      var pad = data.length & 1 ? [new Uint8Array(1)] : [];
      return ZVX.concat([new Uint8Array(Array.from(type, function(c) {
        return c.charCodeAt(0);
      })), new Uint8Array(ZVX.word(data.length, true)), data].concat(pad));
    },
    three: function(n) { return [n & 255, (n >> 8) & 255, (n >> 16) & 255]; },
    // The chunks of a still WebP that make its picture (VP8L, or ALPH and VP8), and its flags.
    webpPicture: function(bytes) {
      var text = function(at) { return String.fromCharCode.apply(null, bytes.subarray(at, at + 4)); };
      if (bytes.length < 20 || text(0) !== 'RIFF' || text(8) !== 'WEBP') {
        throw new Error('this browser encodes no WebP pictures');
      }
      var chunks = [], lossless = false, alpha = false;
      for (var at = 12; at + 8 <= bytes.length;) {
        var type = text(at);
        var size = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (bytes[at + 7] << 24);
        var end = at + 8 + size + (size & 1);
        if (type === 'VP8X') alpha = (bytes[at + 8] & 0x10) !== 0;
        if (type === 'VP8L') lossless = true;
        if (type === 'VP8L' || type === 'VP8 ' || type === 'ALPH') chunks.push(bytes.subarray(at, end));
        at = end;
      }
      if (!lossless) throw new Error('this browser encodes no lossless WebP pictures');
      return {data: ZVX.concat(chunks), alpha: alpha};
    },
    startWebp: function(job) {
      job.suffix = '.webp';
      var canvas = document.createElement('canvas');
      canvas.width = job.width;
      canvas.height = job.height;
      var context = canvas.getContext('2d');
      var image = context.createImageData(job.width, job.height);
      var rgba = job.palette.map(function(c) { return [c[0], c[1], c[2], 255]; });
      var alpha = false;
      job.encodePicture = function(pixels, delay) {
        for (var i = 0; i < pixels.length; i++) image.data.set(rgba[pixels[i]], 4 * i);
        context.putImageData(image, 0, 0);
        return new Promise(function(resolve) {
          canvas.toBlob(resolve, 'image/webp', 1);
        }).then(function(blob) {
          if (!blob) throw new Error('this browser encodes no WebP pictures');
          return blob.arrayBuffer();
        }).then(function(data) {
          var picture = ZVX.webpPicture(new Uint8Array(data));
          alpha = alpha || picture.alpha;
          var t = ZVX.three;
          return ZVX.webpChunk('ANMF', ZVX.concat([new Uint8Array([].concat(
              t(0), t(0), t(job.width - 1), t(job.height - 1), t(delay), [2])), picture.data]));
        });
      };
      job.assemble = function() {
        var t = ZVX.three;
        var flags = 0x02 | (alpha ? 0x10 : 0);
        var body = [new Uint8Array([87, 69, 66, 80]), // WEBP
                    ZVX.webpChunk('VP8X', new Uint8Array([flags, 0, 0, 0].concat(
                        t(job.width - 1), t(job.height - 1)))),
                    ZVX.webpChunk('ANIM', new Uint8Array([255, 255, 255, 255, 0, 0]))]
                       .concat(job.parts);
        var data = ZVX.concat(body);
        ZVX.save(job, ZVX.concat([new Uint8Array([82, 73, 70, 70]), // RIFF
                                  new Uint8Array(ZVX.word(data.length, true)), data]),
                 'image/webp');
      };
      job.ready = true;
    },
  },

  // The next number for a download named zavotel-NNNN<suffix>.
  web_js_next_number__deps: ['$ZVX'],
  web_js_next_number: function(suffix) {
    return ZVX.nextNumber(UTF8ToString(suffix));
  },

  // Starts the page's side of an export of `total` pictures of `width` x `height` at `fps`
  // frames a second, their indices into the `colours` entries of `palette` (0xRRGGBB).
  web_js_export_begin__deps: ['$ZVX', '$ZV'],
  web_js_export_begin: function(kind, width, height, fps, palette, colours, total) {
    var table = [];
    for (var i = 0; i < colours; i++) {
      var c = HEAPU32[(palette >> 2) + i];
      table.push([(c >> 16) & 255, (c >> 8) & 255, c & 255]);
    }
    var labels = ['GIF', 'video', 'APNG', 'WebP'];
    var job = ZVX.job = {kind: kind, width: width, height: height, fps: fps, palette: table,
                         total: total, given: 0, encoded: 0, ready: false, ended: false,
                         note: '', label: labels[kind], parts: [], chain: Promise.resolve()};
    ZVX.loadEncoders().then(function() {
      if (kind === ZVX.GIF) return ZVX.startGif(job);
      if (kind === ZVX.APNG) return ZVX.startApng(job);
      if (kind === ZVX.WEBP) return ZVX.startWebp(job);
      return ZVX.startVideo(job);
    }).then(function() { ZV.wakeUp(); }, function(error) { ZVX.fail(job, error); });
  },

  // One picture for the export under way: width x height pixel indices, shown `delay`
  // centiseconds in a GIF, milliseconds in a WebP.
  web_js_export_frame__deps: ['$ZVX'],
  web_js_export_frame: function(pixels, delay) {
    var job = ZVX.job;
    if (!job || job.ended || !job.ready || job.given >= job.total) return;
    var indices = HEAPU8.slice(pixels, pixels + job.width * job.height);
    try {
      if (job.kind === ZVX.GIF) {
        ZVX.gifFrame(job, indices, delay);
      } else if (job.kind === ZVX.VIDEO) {
        ZVX.videoFrame(job, indices);
      } else {
        var index = job.given++;
        ZVX.queuePart(job, function() { return job.encodePicture(indices, delay, index); });
      }
    } catch (error) {
      ZVX.fail(job, error);
    }
  },

  // How the export stands: WANTS when the page takes another picture now, DONE when it has
  // ended (its note in `note`, `size` bytes, and the export let go), else BUSY; `encoded` gets
  // the pictures encoded so far.
  web_js_export_state__deps: ['$ZVX'],
  web_js_export_state: function(encoded, note, size) {
    var job = ZVX.job;
    if (!job) return ZVX.DONE;
    HEAP32[encoded >> 2] = job.encoded;
    if (job.ended) {
      stringToUTF8(job.note, note, size);
      ZVX.job = null;
      return ZVX.DONE;
    }
    if (!job.ready || job.given >= job.total) return ZVX.BUSY;
    // The video encoder may hold pictures back before its first output: its own queue counts.
    var waiting = job.encoder ? job.encoder.encodeQueueSize : job.given - job.encoded;
    if (waiting >= ZVX.AHEAD) return ZVX.BUSY;
    return ZVX.WANTS;
  },
});
