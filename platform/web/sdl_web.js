// The web build's replacements for parts of emscripten 3.1.6's SDL library (library_sdl.js), and
// the canvas the screen is shown on. It reads that library's own records (SDL.rwops,
// SDL.audioContext), which is why the build takes no other emscripten version (cmake/web.cmake).
mergeInto(LibraryManager.library, {
  // The bytes behind an SDL_RWops of emscripten's (an id into SDL.rwops), copied into memory the
  // caller frees; 0 when there are none.
  quorix_rw_bytes__deps: ['$SDL', 'malloc'],
  quorix_rw_bytes: function(rw, bytesOut, sizeOut) {
    var ops = SDL.rwops[rw];
    if (!ops) return 0;
    var bytes;
    try {
      bytes = ops.filename !== undefined ? FS.readFile(ops.filename)
                                         : HEAPU8.subarray(ops.bytes, ops.bytes + ops.count);
    } catch (e) {
      return 0;
    }
    var at = _malloc(bytes.length || 1);
    HEAPU8.set(bytes, at);
    HEAP32[bytesOut >> 2] = at;
    HEAP32[sizeOut >> 2] = bytes.length;
    return 1;
  },
  quorix_rw_write__deps: ['$SDL'],
  quorix_rw_write: function(rw, bytes, size) {
    var ops = SDL.rwops[rw];
    if (!ops || ops.filename === undefined) return 0;
    try {
      FS.writeFile(ops.filename, HEAPU8.slice(bytes, bytes + size));
    } catch (e) {
      return 0;
    }
    return 1;
  },
  quorix_rw_free__deps: ['SDL_FreeRW'],
  quorix_rw_free: function(rw) {
    _SDL_FreeRW(rw);
  },

  // The screen: one copy into the canvas a frame, of pixels already in its byte order.
  quorix_canvas_size: function(w, h) {
    var canvas = Module['canvas'];
    if (!canvas) return;
    canvas.width = w;
    canvas.height = h;
    Module.quorixImage = null;
  },
  quorix_canvas_show: function(pixels, w, h) {
    var canvas = Module['canvas'];
    if (!canvas) return;
    if (!Module.quorixImage) {
      Module.quorixContext = canvas.getContext('2d', {alpha: false});
      Module.quorixImage = Module.quorixContext.createImageData(w, h);
    }
    Module.quorixImage.data.set(HEAPU8.subarray(pixels, pixels + w * h * 4));
    Module.quorixContext.putImageData(Module.quorixImage, 0, 0);
    if (Module['onFrame']) Module['onFrame']();
  },

  // The game's clock: the page's, stopped while the page is hidden. A hidden tab gets a timer a
  // second at best; the game waits for it to be shown again, and its race clock does not run on.
  $quorixPage: {hidden: 0, since: 0, watching: false},
  quorix_clock__deps: ['$quorixPage'],
  quorix_clock: function() {
    var now = performance.now();
    if (!quorixPage.watching && typeof document == 'object' && document.addEventListener) {
      quorixPage.watching = true;
      if (document.hidden) quorixPage.since = now;
      document.addEventListener('visibilitychange', function() {
        var t = performance.now();
        if (document.hidden) quorixPage.since = t;
        else if (quorixPage.since) quorixPage.hidden += t - quorixPage.since, quorixPage.since = 0;
      });
    }
    return (quorixPage.since || now) - quorixPage.hidden;
  },
  quorix_page_hidden: function() {
    return typeof document == 'object' && document.hidden ? 1 : 0;
  },

  // SDL_Quit without emscripten's word on standard output, where the replay tool's line goes.
  SDL_Quit__deps: ['SDL_AudioQuit'],
  SDL_Quit: function() {
    _SDL_AudioQuit();
  },

  // SDL_mixer's question whether audio is open (emscripten's throws "TODO"): as SDL_mixer, the
  // number of opens not yet closed, and the format it was opened with.
  Mix_OpenAudio__deps: ['$autoResumeAudioContext', '$SDL'],
  Mix_OpenAudio: function(frequency, format, channels, chunksize) {
    // Browsers start sound only after a key or a click; the context resumes at the first.
    SDL.openAudioContext();
    autoResumeAudioContext(SDL.audioContext);
    SDL.allocateChannels(32);
    SDL.mixerFrequency = frequency;
    SDL.mixerFormat = format;
    SDL.mixerNumChannels = channels;
    SDL.mixerChunkSize = chunksize;
    SDL.quorixOpens = (SDL.quorixOpens || 0) + 1;
    return 0;
  },
  Mix_CloseAudio__deps: ['SDL_CloseAudio', '$SDL'],
  Mix_CloseAudio: function() {
    if (SDL.quorixOpens > 0 && --SDL.quorixOpens == 0) _SDL_CloseAudio();
  },
  Mix_QuerySpec__deps: ['$SDL'],
  Mix_QuerySpec: function(frequency, format, channels) {
    if (!SDL.quorixOpens) return 0;
    if (frequency) HEAP32[frequency >> 2] = SDL.mixerFrequency;
    if (format) HEAP16[format >> 1] = SDL.mixerFormat;
    if (channels) HEAP32[channels >> 2] = SDL.mixerNumChannels;
    return SDL.quorixOpens;
  },
  // The chunk a channel plays (emscripten has none): the one its sound was made from.
  Mix_GetChunk__deps: ['$SDL'],
  Mix_GetChunk: function(channel) {
    var info = SDL.channels[channel], audio = info && info.audio;
    if (!audio || !audio.resource) return 0;
    var id = SDL.audios.indexOf(audio.resource);
    return id > 0 ? id : 0;
  },
  // A chunk's own volume, which emscripten's mixer does not know: as SDL_mixer, a sound plays at
  // its chunk's volume times its channel's over 128. Its gain is set where emscripten sets it, when
  // the sound starts and when the channel's volume changes.
  $quorixChunkGain__deps: ['$SDL'],
  $quorixChunkGain: function() {
    if (SDL.quorixChunkGain) return;
    SDL.quorixChunkGain = true;
    function scale(audio, channelVolume) {
      var chunk = audio && audio.resource;
      if (audio && audio.webAudioGainNode && chunk && chunk.quorixVolume !== undefined)
        audio.webAudioGainNode['gain']['value'] = channelVolume * chunk.quorixVolume / 128;
    }
    var play = SDL.playWebAudio, set = SDL.setGetVolume;
    SDL.playWebAudio = function(audio) {
      play(audio);
      scale(audio, audio.volume);
    };
    SDL.setGetVolume = function(info, volume) {
      var old = set(info, volume);
      scale(info.audio, info.volume);
      return old;
    };
  },
  Mix_VolumeChunk__deps: ['$SDL', '$quorixChunkGain'],
  Mix_VolumeChunk: function(chunk, volume) {
    var info = SDL.audios[chunk];
    if (!info) return -1;
    quorixChunkGain();
    var old = info.quorixVolume === undefined ? 128 : info.quorixVolume;
    if (volume >= 0) info.quorixVolume = Math.min(volume, 128);
    return old;
  },
});
