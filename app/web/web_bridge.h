#pragma once
// What the browser page offers the program, and what the page calls back.
//
// Program -> page: the functions below are implemented in library_plumvane.js and
// pre.js; every page built with plumvane_web_page() links them. They never fail; a
// feature the browser lacks reads as "no" (0).
//
// Page -> program: the page calls the two plumvane_web_on_* functions when the program
// defines them (with EMSCRIPTEN_KEEPALIVE, so that they are exported). It calls them
// only after main() has run, from the browser's event handlers, never inside a frame.
//
// The data folder is /data (kPlumvaneWebDataDir). It is loaded from IndexedDB before
// main() runs; after every write to it the program calls plumvane_web_sync_data().

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the page was opened with ?trace=1.
int plumvane_web_trace_enabled(void);
// Hands one trace line (JSON, no newline) to the page; with ?trace=1 it goes to the
// browser console as a console.log line of its own.
void plumvane_web_trace(const char* line);

// Writes the data folder back to IndexedDB soon (the writes of one frame together).
void plumvane_web_sync_data(void);
// 1 when the data folder was loaded from IndexedDB, so writes to it are kept. 0 when the
// browser has no usable IndexedDB: the folder then lives in memory for this visit only.
int plumvane_web_data_persistent(void);

// Vibrates once for the given time; 1 if the browser took it. Browsers have no strength.
int plumvane_web_vibrate(int milliseconds);
// The browser's idea of network reachability (navigator.onLine).
int plumvane_web_is_online(void);
// 0 offline; 1 online through a phone's network (where the browser tells: Network
// Information's type "cellular"); 2 online otherwise or when the browser does not tell.
int plumvane_web_network_kind(void);
// Copies the page address's query (after the '?', percent-escapes kept) into `out`, at most
// capacity - 1 bytes and a NUL; returns the query's full length in bytes.
int plumvane_web_url_query(char* out, int capacity);
// One line of the program's log on the browser console: level 0 info (console.info),
// 1 warning (console.warn), 2 error (console.error).
void plumvane_web_console(int level, const char* text);
// 0 while the page is hidden (another tab, the phone's home screen, a locked screen).
int plumvane_web_page_visible(void);
// 1 once the user has touched the page, after which audio may play.
int plumvane_web_audio_unlocked(void);
// The program cannot start: the page replaces its loading screen with this reason (one
// line, without a full stop) and stops.
void plumvane_web_fail(const char* reason);
// Call once, right after the first frame has been drawn: the page removes its loading
// screen and records the time.
void plumvane_web_first_frame_drawn(void);
// The scale the world is drawn at, whenever the dynamic resolution changes it
// (plumvaneWeb.renderScale, for the page's tests and a curious user's console).
void plumvane_web_render_scale(float scale);
// 1 when the browser draws WebGL on the CPU (no usable GPU): the page's probe found a major
// performance caveat or a software rasteriser's name.
int plumvane_web_webgl_in_software(void);
// The WebGL context was lost (0) or restored (1): counted in plumvaneWeb.contextLosses and
// plumvaneWeb.contextRestores.
void plumvane_web_context_event(int restored);

// Defined by the program, called by the page.
// visible: 0 when the page was hidden (pause), 1 when it is shown again (resume).
void plumvane_web_on_visibility(int visible);
// The back key: Escape on a keyboard, the phone's back button. One call per press.
void plumvane_web_on_back(void);

#ifdef __cplusplus
}

inline constexpr const char* kPlumvaneWebDataDir = "/data";
#endif
