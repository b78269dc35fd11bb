"""A virtual X display of a test's own, and what its screen shows.

Xvfb picks a free display number and tells it through a pipe, so tests that run side by side
never race for one. The screen is read back through Xlib (ctypes), a box at a time.
"""
import ctypes, os, subprocess, time


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class virtual_display:
    """Xvfb with one screen of size ("800x600"), as a context: display is its name (":N")."""

    def __init__(self, size="1024x768"):
        self.size = size

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size}x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self._x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x = self._x11
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._connection = x.XOpenDisplay(self.display.encode())
        if not self._connection:
            raise RuntimeError(f"cannot open {self.display}")
        return self

    def __exit__(self, *_):
        self._x11.XCloseDisplay(self._connection)
        self.server.terminate()
        self.server.wait()

    def env(self):
        return {"DISPLAY": self.display}

    def window(self, title, seconds=15):
        """The id, place and size (x, y, width, height) of the shown window of that title, once
        it is shown; None when none comes. The title is read as the X server holds it, whatever
        the text type the program gave it (in a UTF-8 locale, one that xdotool cannot read)."""
        env = {**os.environ, "DISPLAY": self.display}

        def look(*arguments):
            return subprocess.run(["xwininfo", *arguments], env=env, capture_output=True,
                                  text=True).stdout

        def shown():
            for line in look("-root", "-children").splitlines():
                words = line.split(None, 1)
                if len(words) < 2 or not words[1].startswith(f'"{title}":'):
                    continue
                info = dict(l.strip().split(": ", 1) for l in look("-id", words[0]).splitlines()
                            if ": " in l)
                if info.get("Map State") == "IsViewable":
                    return words[0], tuple(int(info[k]) for k in (
                        "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
            return None

        return eventually(shown, seconds)

    def key(self, window, name):
        """Types a key into the window; False when the window is gone."""
        return subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", name],
                              env={**os.environ, "DISPLAY": self.display},
                              capture_output=True).returncode == 0

    def shown(self, x, y, width, height):
        """What the screen shows in a box: rows of (r, g, b) tuples."""
        x11 = self._x11
        image = x11.XGetImage(self._connection, x11.XDefaultRootWindow(self._connection), x, y,
                              width, height, 0xFFFFFFFF, 2)
        if not image:
            return None
        i = image.contents
        raw = ctypes.string_at(i.data, i.bytes_per_line * height)
        rows = []
        for r in range(height):
            line = raw[r * i.bytes_per_line:r * i.bytes_per_line + width * 4]
            rows.append([(line[4 * c + 2], line[4 * c + 1], line[4 * c]) for c in range(width)])
        x11.XDestroyImage(image)
        return rows


def eventually(condition, seconds=10):
    """Polls until the condition holds; its last value."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return condition()
