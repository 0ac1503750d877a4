#!/usr/bin/env python3
"""Small X11 client for the end-to-end tests, over libX11 through ctypes.

  xhelper.py close WINDOW       asks the window to close, as its close box does (WM_DELETE_WINDOW)
  xhelper.py grab KEY [--hold]  grabs Ctrl+Shift+KEY on the root window; prints "grabbed" or
                                "refused"; with --hold keeps the grab until killed
  xhelper.py above WINDOW       exit 0 when the window manager keeps the window above others
  xhelper.py owner SELECTION    prints the window owning the selection, 0x0 when none does
  xhelper.py same-client WINDOW OTHER...
                                exit 0 when one connection made WINDOW and one of the others
  xhelper.py keys-down -        prints the keycodes the server holds down; exit 0 when none is
"""
import ctypes
import ctypes.util
import signal
import sys
import time

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XStringToKeysym.restype = ctypes.c_ulong
xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                          ctypes.c_int, ctypes.c_int, ctypes.c_int]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.c_void_p]
xlib.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
xlib.XSetErrorHandler.restype = ctypes.c_void_p
xlib.XGetSelectionOwner.restype = ctypes.c_ulong
xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
errors = []


@ERROR_HANDLER
def on_error(_display, _event):
    errors.append(1)
    return 0


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


xlib.XSetErrorHandler.argtypes = [ERROR_HANDLER]


def open_display():
    d = xlib.XOpenDisplay(None)
    if not d:
        sys.exit("cannot open the display")
    xlib.XSetErrorHandler(on_error)
    return d


def close(d, window):
    ev = Event()
    ev.client.type = 33  # ClientMessage
    ev.client.window = window
    ev.client.message_type = xlib.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.client.format = 32
    ev.client.data[0] = xlib.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    ev.client.data[1] = 0  # CurrentTime
    xlib.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
    xlib.XSync(d, 0)
    return 0


def grab(d, key, hold):
    code = xlib.XKeysymToKeycode(d, xlib.XStringToKeysym(key.encode()))
    control_shift = 4 | 1
    xlib.XGrabKey(d, code, control_shift, xlib.XDefaultRootWindow(d), 1, 1, 1)
    xlib.XSync(d, 0)
    print("refused" if errors else "grabbed", flush=True)
    if errors:
        return 1
    if hold:
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
        while True:
            time.sleep(1)
    return 0


def above(d, window):
    actual_type = ctypes.c_ulong()
    actual_format = ctypes.c_int()
    count = ctypes.c_ulong()
    after = ctypes.c_ulong()
    data = ctypes.c_void_p()
    state = xlib.XInternAtom(d, b"_NET_WM_STATE", 0)
    wanted = xlib.XInternAtom(d, b"_NET_WM_STATE_ABOVE", 0)
    xlib.XGetWindowProperty(d, window, state, 0, 64, 0, 4, ctypes.byref(actual_type),
                            ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                            ctypes.byref(data))
    if not data.value:
        return 1
    atoms = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))
    found = any(atoms[i] == wanted for i in range(count.value))
    xlib.XFree(data)
    return 0 if found else 1


def owner(d, selection):
    print(hex(xlib.XGetSelectionOwner(d, xlib.XInternAtom(d, selection.encode(), 0))))
    return 0


def resource_mask():
    """The bits of a resource id a client picks; the rest name the client's connection."""
    xcb = ctypes.CDLL(ctypes.util.find_library("xcb") or "libxcb.so.1")
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_setup.restype = ctypes.POINTER(ctypes.c_uint32)
    xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    c = xcb.xcb_connect(None, None)
    if xcb.xcb_connection_has_error(c):
        sys.exit("cannot open the display")
    mask = xcb.xcb_get_setup(c)[4]  # resource_id_mask: bytes 16 to 19 of the setup reply
    xcb.xcb_disconnect(c)
    return mask


def same_client(windows):
    mask = resource_mask()
    first = windows[0] & ~mask
    return 0 if any(w & ~mask == first for w in windows[1:]) else 1


def keys_down(d):
    keys = (ctypes.c_char * 32)()
    xlib.XQueryKeymap(d, keys)
    down = [code for code in range(8, 256) if keys.raw[code // 8] & (1 << (code % 8))]
    print(" ".join(map(str, down)))
    return 1 if down else 0


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    d = open_display()
    command, arg = sys.argv[1], sys.argv[2]
    if command == "close":
        return close(d, int(arg, 0))
    if command == "grab":
        return grab(d, arg, "--hold" in sys.argv)
    if command == "above":
        return above(d, int(arg, 0))
    if command == "owner":
        return owner(d, arg)
    if command == "keys-down":
        return keys_down(d)
    if command == "same-client":
        return same_client([int(w, 0) for w in sys.argv[2:]])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
