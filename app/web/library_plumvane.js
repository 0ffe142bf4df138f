// Functions the program calls in the page. Their C declarations are in web_bridge.h.
// They lean on pre.js (PlumvaneState, PlumvaneData, PlumvaneAudio), which every page
// build links with this library.

mergeInto(LibraryManager.library, {
  plumvane_web_trace_enabled__sig: 'i',
  plumvane_web_trace_enabled: function () {
    return (typeof location === 'object' && new URLSearchParams(location.search).get('trace') === '1') ? 1 : 0;
  },

  // One trace line (a JSON object without its newline). The page decides where it goes:
  // the console with ?trace=1, or whatever a test puts in Module.plumvaneTrace.
  plumvane_web_trace__sig: 'vi',
  plumvane_web_trace: function (line) {
    var sink = Module['plumvaneTrace'];
    if (typeof sink === 'function') sink(UTF8ToString(line));
  },

  // Call after every write to the data folder; the folder is written to IndexedDB soon
  // after (writes of the same frame together).
  plumvane_web_sync_data__sig: 'v',
  plumvane_web_sync_data: function () {
    PlumvaneData.requestSync();
  },

  // 1 when the data folder was loaded from IndexedDB and changes to it are kept.
  plumvane_web_data_persistent__sig: 'i',
  plumvane_web_data_persistent: function () {
    return PlumvaneData.persistent ? 1 : 0;
  },

  // Vibrates once; 1 if the browser took the request. Browsers refuse (and complain in
  // the console) before the user has touched the page, so that case returns 0 quietly.
  plumvane_web_vibrate__sig: 'ii',
  plumvane_web_vibrate: function (milliseconds) {
    if (typeof navigator !== 'object' || typeof navigator.vibrate !== 'function') return 0;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    if (!(milliseconds > 0)) return 0;
    try {
      return navigator.vibrate(Math.min(milliseconds, 10000)) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  plumvane_web_is_online__sig: 'i',
  plumvane_web_is_online: function () {
    return (typeof navigator === 'object' && navigator.onLine === false) ? 0 : 1;
  },

  plumvane_web_network_kind__sig: 'i',
  plumvane_web_network_kind: function () {
    if (typeof navigator !== 'object') return 2;
    if (navigator.onLine === false) return 0;
    var connection = navigator.connection;
    return (connection && connection.type === 'cellular') ? 1 : 2;
  },

  plumvane_web_url_query__sig: 'iii',
  plumvane_web_url_query: function (out, capacity) {
    var query = (typeof location === 'object' && location.search) ? location.search.substring(1) : '';
    if (capacity > 0) stringToUTF8(query, out, capacity);
    return lengthBytesUTF8(query);
  },

  plumvane_web_console__sig: 'vii',
  plumvane_web_console: function (level, text) {
    var line = UTF8ToString(text);
    if (level >= 2) console.error(line);
    else if (level === 1) console.warn(line);
    else console.info(line);
  },

  plumvane_web_page_visible__sig: 'i',
  plumvane_web_page_visible: function () {
    if (typeof PlumvaneState.onScreen === 'function') return PlumvaneState.onScreen() ? 1 : 0;
    return (typeof document === 'object' && document.visibilityState === 'hidden') ? 0 : 1;
  },

  plumvane_web_audio_unlocked__sig: 'i',
  plumvane_web_audio_unlocked: function () {
    return PlumvaneAudio.unlocked ? 1 : 0;
  },

  // The program cannot start; the page says why instead of loading for ever.
  plumvane_web_fail__sig: 'vi',
  plumvane_web_fail: function (reason) {
    var text = UTF8ToString(reason);
    var hook = Module['plumvaneFail'];
    if (typeof hook === 'function') hook(text);
    else console.error('The game could not start: ' + text);
  },

  plumvane_web_render_scale__sig: 'vf',
  plumvane_web_render_scale: function (scale) {
    if (typeof window === 'object' && window.plumvaneWeb) window.plumvaneWeb.renderScale = scale;
  },

  plumvane_web_context_event__sig: 'vi',
  plumvane_web_context_event: function (restored) {
    if (typeof window !== 'object' || !window.plumvaneWeb) return;
    var key = restored ? 'contextRestores' : 'contextLosses';
    window.plumvaneWeb[key] = (window.plumvaneWeb[key] || 0) + 1;
  },

  // 1 when the loader's probe found WebGL drawn on the CPU (see loader.js).
  plumvane_web_webgl_in_software__sig: 'i',
  plumvane_web_webgl_in_software: function () {
    var webgl = PlumvaneState.webgl;
    return (webgl && webgl.software) ? 1 : 0;
  },

  // Call once, after the first frame has been drawn: the page takes its loading screen
  // away and notes the time.
  plumvane_web_first_frame_drawn__sig: 'v',
  plumvane_web_first_frame_drawn: function () {
    var hook = Module['plumvaneFirstFrame'];
    if (typeof hook === 'function') hook();
  }
});
