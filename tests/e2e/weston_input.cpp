// A keyboard and a mouse for weston's headless backend, which has neither:
// loaded with weston --modules=<this library>, it adds a seat and turns lines
// written to the FIFO named by MNEMORA_E2E_INPUT into input events, which go
// through the compositor to the focused window as a real keyboard's and
// mouse's do (xdotool's XTEST has no counterpart on Wayland):
//   key <evdev code> <1 pressed | 0 released>
//   motion <x> <y>                  the pointer to that point of the screen
//   button <evdev code> <1 | 0>
//   windows <file>                  writes "<x> <y> <width> <height> <title>"
//                                   of every window on the screen to <file>
// Weston itself feeds its own test suite the same way; the seat functions it
// uses for that are exported by libweston but declared in a header that the
// distribution does not ship, hence the declarations below.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

extern "C" {
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>

void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* name);
int weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x,
                            double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]);
}

namespace {

struct Input {
  weston_compositor* compositor = nullptr;
  weston_seat seat{};
  int fifo = -1;
  std::string pending;
};

void WriteWindows(weston_compositor* compositor, const std::string& file) {
  const std::string partial = file + ".partial";
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(partial.c_str(), "w"), &std::fclose);
  if (!out) return;
  weston_view* view;
  wl_list_for_each(view, &compositor->view_list, link) {
    weston_desktop_surface* window = weston_surface_get_desktop_surface(view->surface);
    if (window == nullptr || !weston_view_is_mapped(view)) continue;
    const weston_geometry box = weston_desktop_surface_get_geometry(window);
    const char* title = weston_desktop_surface_get_title(window);
    std::fprintf(out.get(), "%d %d %d %d %s\n", static_cast<int>(view->geometry.x) + box.x,
                 static_cast<int>(view->geometry.y) + box.y, box.width, box.height,
                 title != nullptr ? title : "");
  }
  out.reset();
  std::rename(partial.c_str(), file.c_str());
}

void Run(Input& input, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  timespec now{};
  weston_compositor_get_time(&now);
  weston_seat* seat = &input.seat;
  if (command == "key") {
    uint32_t code = 0;
    int pressed = 0;
    if (words >> code >> pressed)
      notify_key(seat, &now, code,
                 pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                 STATE_UPDATE_AUTOMATIC);
  } else if (command == "motion") {
    double x = 0, y = 0;
    if (words >> x >> y) {
      notify_motion_absolute(seat, &now, x, y);
      notify_pointer_frame(seat);
    }
  } else if (command == "button") {
    int32_t code = 0;
    int pressed = 0;
    if (words >> code >> pressed) {
      notify_button(seat, &now, code,
                    pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
      notify_pointer_frame(seat);
    }
  } else if (command == "windows") {
    std::string file;
    if (words >> file) WriteWindows(input.compositor, file);
  } else {
    weston_log("weston_input: unknown command '%s'\n", line.c_str());
  }
}

int OnReadable(int fd, uint32_t, void* data) {
  Input& input = *static_cast<Input*>(data);
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) input.pending.append(buffer, got);
  std::string::size_type end;
  while ((end = input.pending.find('\n')) != std::string::npos) {
    Run(input, input.pending.substr(0, end));
    input.pending.erase(0, end + 1);
  }
  return 0;
}

}  // namespace

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int*, char*[]) {
  const char* path = std::getenv("MNEMORA_E2E_INPUT");
  if (path == nullptr) {
    weston_log("weston_input: MNEMORA_E2E_INPUT names no FIFO\n");
    return -1;
  }
  // Lives as long as the compositor: weston unloads no module before it ends.
  static Input input;
  input.compositor = compositor;
  // Opened for writing too, so that the FIFO never reads as closed between
  // two writers.
  input.fifo = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (input.fifo < 0) {
    weston_log("weston_input: cannot open %s\n", path);
    return -1;
  }
  weston_seat_init(&input.seat, compositor, "e2e");
  weston_seat_init_pointer(&input.seat);
  weston_seat_init_keyboard(&input.seat, nullptr);
  wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), input.fifo,
                       WL_EVENT_READABLE, OnReadable, &input);
  return 0;
}
