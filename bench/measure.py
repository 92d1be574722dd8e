#!/usr/bin/env python3
"""The measurements of bench/run, which starts this pinned to its two cores inside a
network namespace of its own (so the back office can listen on the address the app is
built with, 127.0.0.1:8080, beside other runs).

Everything runs on those two cores: Xvfb, the sample back office (velmo-backoffice, the
API), nginx (the pictures, on 127.0.0.1:8081), the app and its yardsticks. Every screen
row is taken in the app's own process as the program makes it (bench_rep, the same entry
function as velmo-pedidos) on xcb, driven through its window from the real login (see
bench_rep.cpp); the memory rows read velmo-pedidos itself, driven by xdotool at the
places bench_rep's taps landed. Each session is a fresh device (HOME, keyring, disk); a
run takes them all, and each row gives the median of the runs with their range.
"""

import contextlib
import csv
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.environ["VELMO_ROOT"]
BUILD = os.environ["VELMO_BUILD"]
RUNS = int(os.environ.get("VELMO_BENCH_RUNS", "5"))
BENCH = os.path.join(BUILD, "bench")
APP = os.path.join(BUILD, "src", "program", "velmo-pedidos")
BACKOFFICE = os.path.join(BUILD, "tools", "backoffice", "velmo-backoffice")
API_PORT, PICTURE_PORT = 8080, 8081
# The back office itself, behind nginx on API_PORT: the app and curl reach it through the
# same server, whose log stamps each request's end (its answer's last byte sent).
BACKOFFICE_PORT = 8079
PICTURE_SERVER = f"http://127.0.0.1:{PICTURE_PORT}"
VERBOSE = bool(os.environ.get("VELMO_BENCH_VERBOSE"))


def log(text):
    if VERBOSE:
        print(f"[{time.strftime('%H:%M:%S')}] {text}", file=sys.stderr, flush=True)


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def wait_for(condition, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise RuntimeError(f"timed out waiting for {what}")


def port_open(port):
    import socket
    with socket.socket() as probe:
        probe.settimeout(0.2)
        return probe.connect_ex(("127.0.0.1", port)) == 0


def stop(process):
    """Ends a process this script started, by its own handle."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# --- the namespace's network -----------------------------------------------------------

def network_setup():
    run(["ip", "link", "set", "lo", "up"])
    # A device with an address and a default route: the app sees a network, as on a tablet.
    run(["ip", "link", "add", "velmo0", "type", "veth", "peer", "name", "velmo1"])
    run(["ip", "addr", "add", "10.77.0.1/24", "dev", "velmo0"])
    run(["ip", "link", "set", "velmo1", "up"])
    network(True)


def network(online):
    run(["ip", "link", "set", "velmo0", "up" if online else "down"])
    if online:
        subprocess.run(["ip", "route", "replace", "default", "dev", "velmo0"], check=True)


# --- the display --------------------------------------------------------------------------

def start_display(sandbox):
    number = os.environ.get("VELMO_BENCH_DISPLAY", "").lstrip(":")
    if not number:
        number = next(str(n) for n in range(90, 200)
                      if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(sandbox, "xvfb.log"), "w"))
    wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or xvfb.poll() is not None, 10, "Xvfb")
    if xvfb.poll() is not None:
        raise RuntimeError(f"Xvfb could not start on {display}")
    return xvfb, display


# --- servers ------------------------------------------------------------------------------

class Servers:
    """The sample back office with a data folder behind nginx, and nginx serving one picture
    for every picture address; each access log (the API's, the pictures') stamped with each
    request's end."""

    def __init__(self, sandbox):
        self.folder = os.path.join(sandbox, "nginx")
        os.makedirs(self.folder, exist_ok=True)
        self.access_log = os.path.join(self.folder, "access.log")
        self.api_log = os.path.join(self.folder, "api.log")
        self.backoffice = self.nginx = None
        self.backoffice_log = None

    def start(self, data):
        self.stop()
        with open(os.path.join(self.folder, "nginx.conf"), "w") as conf:
            conf.write(f"""daemon off;
master_process off;
worker_processes 1;
error_log {self.folder}/error.log;
pid {self.folder}/nginx.pid;
events {{ worker_connections 1024; }}
http {{
    log_format timed '$msec $status $request_uri';
    access_log {self.access_log} timed;
    client_body_temp_path {self.folder}/body;
    proxy_temp_path {self.folder}/proxy;
    fastcgi_temp_path {self.folder}/fastcgi;
    uwsgi_temp_path {self.folder}/uwsgi;
    scgi_temp_path {self.folder}/scgi;
    keepalive_requests 100000;
    sendfile on;
    upstream backoffice {{
        server 127.0.0.1:{BACKOFFICE_PORT};
        keepalive 16;
    }}
    server {{
        listen 127.0.0.1:{API_PORT};
        access_log {self.api_log} timed;
        client_max_body_size 64m;
        location / {{
            proxy_pass http://backoffice;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_set_header Host $http_host;
            proxy_buffering off;
            proxy_request_buffering off;
        }}
    }}
    server {{
        listen 127.0.0.1:{PICTURE_PORT};
        location /images/ {{
            root {data};
            default_type image/png;
            try_files /picture.png =404;
        }}
    }}
}}
""")
        self.nginx = subprocess.Popen(["nginx", "-p", self.folder, "-c", os.path.join(self.folder, "nginx.conf")],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.backoffice_log = os.path.join(self.folder, "backoffice.log")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        env.pop("DISPLAY", None)
        self.backoffice = subprocess.Popen([BACKOFFICE, "--port", str(BACKOFFICE_PORT), "--data", data],
                                           stdout=subprocess.DEVNULL, stderr=open(self.backoffice_log, "w"), env=env)
        wait_for(lambda: port_open(BACKOFFICE_PORT) and port_open(API_PORT) and port_open(PICTURE_PORT), 15,
                 "the back office and nginx")

    def requests_to(self, path):
        with open(self.backoffice_log, errors="replace") as text:
            return sum(1 for line in text if f" {path} " in line)

    def stop(self):
        stop(self.backoffice)
        stop(self.nginx)
        self.backoffice = self.nginx = None
        for port in (BACKOFFICE_PORT, API_PORT, PICTURE_PORT):
            wait_for(lambda: not port_open(port), 10, f"port {port} to close")


# --- a device -----------------------------------------------------------------------------

class Device:
    """A fresh HOME and XDG folders, a session bus and an unlocked keyring of their own."""

    def __init__(self, sandbox, name, display):
        self.folder = os.path.join(sandbox, name)
        paths = {key: os.path.join(self.folder, key.lower()) for key in
                 ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR")}
        for path in paths.values():
            os.makedirs(path, exist_ok=True)
        os.chmod(paths["XDG_RUNTIME_DIR"], 0o700)
        self.env = dict(os.environ, **paths, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        for key in ("VELMO_BENCH_STEPS", "VELMO_BENCH_OFFLINE", "QT_LOGGING_RULES"):
            self.env.pop(key, None)
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                     f"--address=unix:path={paths['XDG_RUNTIME_DIR']}/bus"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().strip()
        self.keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        env=self.env, text=True)
        self.keyring.stdin.write(os.urandom(12).hex())
        self.keyring.stdin.close()

        def owned():
            answer = subprocess.run(["dbus-send", "--session", "--dest=org.freedesktop.DBus", "--print-reply",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                     "string:org.freedesktop.secrets"], env=self.env, capture_output=True, text=True)
            return "true" in answer.stdout
        wait_for(owned, 10, "the keyring")

    def seed(self, unsent, saved, waiting=0):
        run([os.path.join(BENCH, "bench_seed"), "home", str(unsent), str(saved), str(waiting)],
            env=dict(self.env, QT_QPA_PLATFORM="offscreen"))

    def close(self):
        stop(self.keyring)
        stop(self.bus)


@contextlib.contextmanager
def device_serving(folder, name, display, data, unsent=0, saved=0, waiting=0):
    """A fresh device holding `unsent` orders in its outbox and `saved` drafts, and
    `waiting` drafts of another account put aside, with the servers answering from `data`."""
    device = Device(folder, name, display)
    try:
        device.seed(unsent, saved, waiting)
        servers.start(data)
        yield device
    finally:
        device.close()


def drive(device, steps, data, unsent=0, brands=700, saved=200, offline=False, timeout=900, yardsticks=None):
    """Runs bench_rep with `steps`; its "key value" lines, its plan and, when it closed its
    window, the time until its process ended. `yardsticks`: the file of the yardsticks it
    takes right after the login's refresh."""
    env = dict(device.env, VELMO_BENCH_YARDSTICKS=yardsticks or "", VELMO_BENCH_STEPS=",".join(steps), VELMO_BENCH_UNSENT=str(unsent),
               VELMO_BENCH_BRANDS=str(brands), VELMO_BENCH_SAVED=str(saved), VELMO_BENCH_OFFLINE="1" if offline else "0",
               VELMO_BENCH_PICTURE_LOG=servers.access_log if not offline else "",
               VELMO_BENCH_API_LOG=servers.api_log if not offline else "",
               VELMO_BENCH_PICTURE_LIST=os.path.join(data, "pictures.txt"), VELMO_BENCH_SHOTS=device.folder)
    log(f"bench_rep {','.join(steps)}")
    # Numbered: the same steps run again (the start online, then offline) keep both logs.
    drive.count = getattr(drive, "count", 0) + 1
    stderr = open(os.path.join(device.folder, f"bench_rep-{drive.count}-{'-'.join(steps)}.log"), "w")
    # VELMO_BENCH_PREFIX runs it under a profiler, e.g. "perf record -g -o /tmp/rep.data --".
    command = os.environ.get("VELMO_BENCH_PREFIX", "").split() + [os.path.join(BENCH, "bench_rep")]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=stderr, env=env, text=True)
    figures, plan = {}, {}
    deadline = time.time() + timeout
    for line in process.stdout:
        words = line.split()
        if not words:
            continue
        if words[0] == "#":
            log("  " + line.strip())
        elif words[0] == "plan" and len(words) == 4:
            plan[words[1]] = (int(words[2]), int(words[3]))
        elif len(words) == 2:
            figures[words[0]] = float(words[1])
        if time.time() > deadline:
            process.kill()
            break
    status = process.wait()
    ended = time.time()
    if "quit_wall" in figures:
        figures["quit_ms"] = (ended - figures.pop("quit_wall")) * 1000
    log(f"  -> {status}: {figures}")
    if status != 0:
        raise RuntimeError(f"bench_rep {','.join(steps)} ended with {status} (log: {stderr.name})")
    return figures, plan


# --- yardsticks ---------------------------------------------------------------------------

def timed(command, **kwargs):
    started = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)
    return (time.perf_counter() - started) * 1000


def curl_pictures_command(data, folder):
    """curl fetching the refresh's addresses six at a time, each into a file of `folder`."""
    config = os.path.join(folder, "curl.cfg")
    with open(os.path.join(data, "pictures.txt")) as urls, open(config, "w") as out:
        for n, url in enumerate(line.strip() for line in urls if line.strip()):
            out.write(f'url = "{url}"\noutput = "{folder}/{n}"\n')
    return ["curl", "-sS", "--no-progress-meter", "--fail", "--parallel", "--parallel-max", "6", "-K", config]


def curl_pictures(data, sandbox):
    folder = tempfile.mkdtemp(dir=sandbox)
    ms = timed(curl_pictures_command(data, folder))
    shutil.rmtree(folder)
    return ms


def curl_chain_command(data, orders, sandbox):
    """curl posting `orders` order bodies in sequence, as the chain does, on one connection."""
    config = os.path.join(sandbox, f"chain-{orders}.cfg")
    body = os.path.join(data, "order-body.json")
    with open(config, "w") as out:
        for n in range(orders):
            if n:
                out.write("next\n")
            out.write(f'url = "http://127.0.0.1:{API_PORT}/api/raw-orders"\ndata-binary = "@{body}"\n'
                      'header = "Content-Type: application/json"\nheader = "Authorization: Bearer sample-access-token"\n'
                      'output = "/dev/null"\n')
    return ["curl", "-sS", "--fail", "-K", config]


@contextlib.contextmanager
def yardsticks_after_refresh(sandbox, commands):
    """A file naming the yardsticks bench_rep takes as soon as the login's refresh and
    chain are over (VELMO_BENCH_YARDSTICKS), and the folder their pictures go to."""
    folder = tempfile.mkdtemp(dir=sandbox)
    path = os.path.join(folder, "yardsticks.json")
    with open(path, "w") as out:
        json.dump({key: command(folder) for key, command in commands.items()}, out)
    try:
        yield path
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# --- the real program's memory ------------------------------------------------------------

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def keep_smaps(pid, name):
    """With VELMO_BENCH_SMAPS=<folder>, where the memory is, mapping by mapping."""
    folder = os.environ.get("VELMO_BENCH_SMAPS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(f"/proc/{pid}/smaps", os.path.join(folder, f"{name}-{int(time.time())}.smaps"))


def until_quiet(pid, timeout=300, window=1.0, most_ticks=3):
    """Until the process has used at most `most_ticks` clock ticks of CPU in `window` s."""
    deadline = time.time() + timeout
    samples = [(time.time(), cpu_ticks(pid))]
    while time.time() < deadline:
        time.sleep(0.1)
        samples.append((time.time(), cpu_ticks(pid)))
        start = next((s for s in samples if s[0] >= samples[-1][0] - window), samples[0])
        if samples[-1][0] - samples[0][0] >= window and samples[-1][1] - start[1] <= most_ticks:
            return
    raise RuntimeError("velmo-pedidos never came to rest")


def xdotool(*arguments, env):
    return subprocess.run(["xdotool", *arguments], check=True, env=env, capture_output=True, text=True).stdout


def bare_window_kib(device, program="bench_barewindow"):
    """The resident memory of a bare Qt window of the app's size on the same display, at
    rest: what any Qt Widgets program holds here before it does anything (bench_floorwindow:
    with libcurl initialised and a password read through QtKeychain, as the app must)."""
    process = subprocess.Popen([os.path.join(BENCH, program), "--stay"], env=device.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        xdotool("search", "--sync", "--onlyvisible", "--pid", str(process.pid), env=device.env)
        until_quiet(process.pid)
        return resident_kib(process.pid)
    finally:
        stop(process)


def memory_run(device, data, plan, pages, unsent, catalogue_bytes):
    """velmo-pedidos itself, driven by xdotool at the places bench_rep tapped: a login
    through the login screen, then "Marcas" paged through to its end."""
    seen_before = os.path.getsize(servers.access_log) if os.path.exists(servers.access_log) else 0
    process = subprocess.Popen([APP], env=device.env, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(device.folder, "velmo-pedidos.log"), "w"))
    try:
        env = device.env
        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Velmo Pedidos$", env=env).split()[0]
        xdotool("windowfocus", "--sync", window, env=env)

        def tap(name):
            x, y = plan[name]
            xdotool("mousemove", "--window", window, str(x), str(y), "click", "1", env=env)

        until_quiet(process.pid)
        for field, text in (("email", "demo@velmo.es"), ("password", "demo1234")):
            tap(field)
            xdotool("type", "--delay", "20", text, env=env)
        if "remember" in plan:
            tap("remember")
        before = servers.requests_to("/api/raw-orders")
        tap("enter")
        # The login is over once the pending orders are sent, every picture of the refresh
        # is fetched and the program has come to rest.
        wait_for(lambda: servers.requests_to("/api/raw-orders") - before >= unsent, 300, "the upload")
        wanted = {line.strip().split(f"{PICTURE_SERVER}", 1)[-1] for line in open(os.path.join(data, "pictures.txt"))
                  if line.strip()}

        def refreshed():
            with open(servers.access_log) as requests:
                requests.seek(seen_before)
                return wanted <= {line.split()[2] for line in requests if line.count(" ") >= 2}
        wait_for(refreshed, 300, "the picture refresh")
        until_quiet(process.pid)
        if "notifications" in plan:
            tap("notifications")
            until_quiet(process.pid)
        after_login = resident_kib(process.pid)
        keep_smaps(process.pid, "after-login")

        tap("brochure")
        until_quiet(process.pid)
        if "accept" in plan:
            tap("accept")
            until_quiet(process.pid)
        tap("marcas")
        until_quiet(process.pid)
        x, y = plan["pagedown"]
        xdotool("mousemove", "--window", window, str(x), str(y), env=env)
        xdotool("click", "--repeat", str(pages + 3), "--delay", "40", "1", env=env)
        x, y = plan["list"]
        xdotool("mousemove", "--window", window, str(x), str(y), "click", "--repeat", "40", "--delay", "40", "5",
                env=env)
        until_quiet(process.pid, window=2.0)
        after_scrolling = resident_kib(process.pid)
        keep_smaps(process.pid, "after-scrolling")
        if VERBOSE and shutil.which("import"):
            shot = os.path.join(device.folder, "after-scrolling.png")
            subprocess.run(["import", "-window", "root", shot], env=env, check=False)
            log(f"  screenshot {shot}")
    finally:
        stop(process)
    bare = bare_window_kib(device)
    floor = bare_window_kib(device, "bench_floorwindow")
    mib = catalogue_bytes / (1024 * 1024)
    return {"memory_login_mib": after_login / 1024, "memory_scrolled_mib": after_scrolling / 1024,
            "bare_window_mib": bare / 1024, "floor_window_mib": floor / 1024,
            "memory_login_added_mib": (after_login - bare) / 1024,
            "memory_scrolled_added_mib": (after_scrolling - bare) / 1024,
            "memory_login_over_floor_mib": (after_login - floor) / 1024,
            "memory_scrolled_over_floor_mib": (after_scrolling - floor) / 1024, "catalogue_mib": mib}


# --- one run ------------------------------------------------------------------------------

def seed_server(sandbox, name, brands, copies):
    folder = os.path.join(sandbox, name)
    out = subprocess.run([os.path.join(BENCH, "bench_seed"), "server", folder, str(brands), "1" if copies else "0",
                          PICTURE_SERVER], check=True, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return folder, int(out.stdout.strip())


def session_rep(folder, display, data, figures):
    """A rep with 100 orders waiting: a login, "Marcas" opened and skimmed, the window
    closed; the next start with the remembered credentials; a start without a network."""
    rep_data, _ = data["rep"]
    with device_serving(folder, "rep", display, rep_data, unsent=100) as device, yardsticks_after_refresh(
            folder, {"curl_pictures_after_ms": lambda out: curl_pictures_command(rep_data, out),
                     "curl_chain100_ms": lambda out: curl_chain_command(rep_data, 100, out)}) as yardsticks:
        # The refresh's yardstick is curl on either side of it: right before the login (once
        # the back office has finished its own start, which would slow curl down), and right
        # after the refresh.
        until_quiet(servers.backoffice.pid, window=0.5, most_ticks=2)
        before = curl_pictures(rep_data, folder)
        got, figures["plan"] = drive(device, ["login", "marcas", "scroll", "quit"], rep_data, unsent=100,
                                     yardsticks=yardsticks)
        figures.update(got)
        figures["curl_pictures_before_ms"] = before
        figures["curl_pictures_ms"] = (before + got["curl_pictures_after_ms"]) / 2
        # Where the earlier tables took it: a session after the refresh.
        figures["curl_pictures_later_ms"] = curl_pictures(rep_data, folder)
        got, _ = drive(device, ["start", "quit"], rep_data, unsent=100)
        figures.update({f"next_{key}" if key.startswith("start") or key == "quit_ms" else key: value
                        for key, value in got.items()})
        servers.stop()
        network(False)
        try:
            got, _ = drive(device, ["start", "quit"], rep_data, offline=True)
            figures.update({f"offline_{key}": value for key, value in got.items()})
            catalogue = os.path.join(device.env["XDG_DATA_HOME"], "Velmo", "Velmo Pedidos", "Documents",
                                     "QZAPPLICATIONINFORMATION")
            figures["program_start_ms"] = timed([APP, "--quit-when-home-painted"], env=device.env,
                                                stderr=subprocess.DEVNULL)
            figures["bare_window_ms"] = timed([os.path.join(BENCH, "bench_barewindow")], env=device.env)
            figures["bare_parse_ms"] = timed([sys.executable, "-c", f"import json; json.load(open({catalogue!r}))"])
        finally:
            network(True)


def session_rep400(folder, display, data, figures):
    """400 orders waiting: their upload after a login and again at the next start."""
    rep_data, _ = data["rep"]
    with device_serving(folder, "rep400", display, rep_data, unsent=400) as device, yardsticks_after_refresh(
            folder, {"curl_chain400_ms": lambda out: curl_chain_command(rep_data, 400, out)}) as yardsticks:
        got, _ = drive(device, ["login", "quit"], rep_data, unsent=400, yardsticks=yardsticks)
        figures["upload400_ms"] = got["upload_ms"]
        figures["curl_chain400_ms"] = got["curl_chain400_ms"]
        got, _ = drive(device, ["start", "quit"], rep_data, unsent=400)
        figures["next_upload400_ms"] = got["next_upload_ms"]


def session_orders(folder, display, data, figures):
    """200 saved orders on the device and 1,000 sent ones on the server: the orders screen
    from home after the login, and again at the next start right after a visit to "Marcas";
    then the same with 5,000 saved orders; and with 200 saved and 5,000 of another account
    waiting."""
    orders_data, _ = data["orders"]
    wanted = ("orders", "plain_orders")
    with device_serving(folder, "orders", display, orders_data, saved=200) as device:
        got, _ = drive(device, ["login", "orders", "quit"], orders_data)
        figures.update({key: value for key, value in got.items() if key.startswith(wanted)})
        got, _ = drive(device, ["start", "marcas", "home", "orders", "quit"], orders_data)
        figures.update({f"after_marcas_{key}": value for key, value in got.items() if key.startswith(wanted)})
    with device_serving(folder, "orders5000", display, orders_data, saved=5000) as device:
        got, _ = drive(device, ["login", "orders", "quit"], orders_data, saved=5000)
        figures.update({f"saved5000_{key}": value for key, value in got.items() if key.startswith(wanted)})
        got, _ = drive(device, ["start", "marcas", "home", "orders", "quit"], orders_data, saved=5000)
        figures.update({f"saved5000_after_marcas_{key}": value for key, value in got.items() if key.startswith(wanted)})
    with device_serving(folder, "waiting5000", display, orders_data, saved=200, waiting=5000) as device:
        got, _ = drive(device, ["login", "orders", "quit"], orders_data)
        figures.update({f"waiting5000_{key}": value for key, value in got.items() if key.startswith(wanted)})


def session_brands(brands):
    """A catalogue of `brands` brands: the first opening of "Marcas", beside its plain table."""
    def session(folder, display, data, figures):
        big_data, _ = data[f"brands{brands}"]
        with device_serving(folder, f"brands{brands}", display, big_data) as device:
            got, _ = drive(device, ["login", "marcas", "quit"], big_data, brands=brands)
            figures[f"marcas{brands}_ms"] = got["marcas_ms"]
            figures[f"plain_marcas{brands}_ms"] = got["plain_marcas_ms"]
    session.__doc__ = f"A catalogue of {brands} brands: the first opening of \"Marcas\", beside its plain table."
    return session


def session_memory(folder, display, data, figures):
    """velmo-pedidos itself: its memory after a login and after paging through "Marcas",
    tapped where bench_rep's taps landed in this run's first session."""
    rep_data, catalogue_bytes = data["rep"]
    if "plan" not in figures:
        raise RuntimeError("the memory rows follow the taps of the rep session, which did not get through")
    with device_serving(folder, "memory", display, rep_data, unsent=100) as device:
        figures.update(memory_run(device, rep_data, figures["plan"], int(figures["pages"]), 100, catalogue_bytes))


def session_trips(folder, display, data, figures):
    """200 saved orders and 1,000 sent: after a login, 10 round trips home → "Carta de
    Cervezas" → "Marcas" → "Cerrar" → "Pedidos" → "Cerrar" and what they added once, then
    50 more and what each kept."""
    orders_data, _ = data["orders"]
    with device_serving(folder, "trips", display, orders_data, saved=200) as device:
        # VELMO_BENCH_EXIT_HOLDING=1 (for a heap profiler): the process ends after the trips
        # without freeing anything.
        steps = ["login", "trips"] + ([] if os.environ.get("VELMO_BENCH_EXIT_HOLDING") else ["quit"])
        got, _ = drive(device, steps, orders_data)
        figures.update({key: value for key, value in got.items() if key.startswith("trip")})


def session_inprocess(folder, display, data, figures):
    """In process: the focus loss and the quit with the large catalogue in memory, and the
    catalogue's typed decode."""
    device = Device(folder, "inprocess", display)
    try:
        out = subprocess.run([os.path.join(BENCH, "bench_flows")], check=True, capture_output=True, text=True,
                             env=dict(device.env, QT_QPA_PLATFORM="offscreen"))
        figures.update({words[0]: float(words[1]) for words in (line.split() for line in out.stdout.splitlines())
                        if len(words) == 2})
    finally:
        device.close()
    decode = os.path.join(BENCH, "bench_catalogue")
    if os.path.exists(decode):
        out = subprocess.run([decode, "--benchmark_min_time=1", "--benchmark_format=csv",
                              "--benchmark_filter=BM_TypedDecode$|BM_BareParse$"],
                             check=True, capture_output=True, text=True)
        rows = {r["name"]: float(r["real_time"]) for r in csv.DictReader(l for l in out.stdout.splitlines() if "," in l)}
        figures["typed_decode_ms"] = next((v for k, v in rows.items() if k.startswith("BM_TypedDecode")), float("nan"))
        figures["bare_decode_ms"] = next((v for k, v in rows.items() if k.startswith("BM_BareParse")), float("nan"))


SESSIONS = {"rep": session_rep, "rep400": session_rep400, "orders": session_orders,
            "brands175": session_brands(175), "brands2800": session_brands(2800), "memory": session_memory, "trips": session_trips,
            "inprocess": session_inprocess}


def one_run(number, sandbox, display, data, sessions):
    log(f"run {number}")
    folder = os.path.join(sandbox, f"run{number}")
    os.makedirs(folder)
    figures = {"catalogue_mib": data["rep"][1] / (1024 * 1024)}
    for name in sessions:
        log(f"session {name}")
        try:
            SESSIONS[name](folder, display, data, figures)
        except (RuntimeError, subprocess.CalledProcessError, KeyError) as error:
            print(f"run {number}, session {name} failed: {error}", file=sys.stderr, flush=True)
            figures.setdefault("failed", []).append(f"run {number}: {name}")
        finally:
            servers.stop()
    if not os.environ.get("VELMO_BENCH_KEEP"):
        shutil.rmtree(folder, ignore_errors=True)
    return figures


# --- the table ----------------------------------------------------------------------------

FRAME = 50.0


def rows(runs):
    """(what, figure, yardstick name, yardstick, unit, ratio bound, bound in the figure's unit)
    for each row; the figures and yardsticks are lists over the runs."""
    def of(key):
        return [r.get(key, float("nan")) for r in runs]

    def plus(*keys):
        return [sum(r.get(k, float("nan")) for k in keys) for r in runs]

    def minus(key, other):
        return [r.get(key, float("nan")) - r.get(other, float("nan")) for r in runs]

    frame = [FRAME] * len(runs)
    table = [
        ("start with remembered credentials: longest main-thread gap from the first paint until home shows "
         "the downloaded catalogue", of("next_start_gap_ms"), "a frame", frame, "ms", 1.0, None,
         "gaps over 50 ms per start: " + spread(of("next_start_gaps_over_50"), "")),
        ("start with remembered credentials: the catalogue's last byte (as the server in front of the back "
         "office sent it) until home's veil is gone", of("next_start_unveiled_ms"), "a bound", [150.0] * len(runs),
         "ms", None, 150, None),
        ("start without a network: longest main-thread gap from the first paint until home has painted",
         of("offline_start_gap_ms"), "a frame", frame, "ms", 1.0, None,
         "gaps over 50 ms per start: " + spread(of("offline_start_gaps_over_50"), "")),
        ("the program started without a network until home has painted (--quit-when-home-painted)",
         of("program_start_ms"), "bare Qt window + Python's parse of the catalogue",
         plus("bare_window_ms", "bare_parse_ms"), "ms", 1.3, None, None),
        ("login on the login screen: longest main-thread gap from \"Entrar\" until home shows the catalogue",
         of("login_gap_ms"), "a frame", frame, "ms", 1.0, None,
         "\"Entrar\" until home shows the catalogue: " + spread(of("login_ms"), " ms")),
        ("cold picture refresh after the login (%s pictures)" % spread(of("refresh_pictures"), ""),
         of("refresh_ms"), "curl --parallel --parallel-max 6, the mean of right before and right after",
         of("curl_pictures_ms"), "ms", 1.5, None,
         median_ratio(of("refresh_ms"), of("curl_pictures_ms"), 1.0)
         + "; curl right before the login: " + spread(of("curl_pictures_before_ms"), " ms")
         + "; right after the refresh: " + spread(of("curl_pictures_after_ms"), " ms")
         + "; a session later, where the earlier tables took it: " + spread(of("curl_pictures_later_ms"), " ms")),
        ("pictures fetched again at the next start", of("picture_requests"), "none", [0] * len(runs), "", None, 0,
         None),
        ("chain upload of 100 orders after the login", of("upload_ms"), "curl posting them in sequence, right after",
         of("curl_chain100_ms"), "ms", 1.5, None,
         "beside the refresh's last downloads in %d of %d runs"
         % (sum(1 for v in of("upload_beside_refresh") if v == 1), len(runs))),
        ("chain upload of 100 orders again at the next start", of("next_upload_ms"), "curl posting them in sequence",
         of("curl_chain100_ms"), "ms", 1.5, None, None),
        ("chain upload of 400 orders after the login", of("upload400_ms"), "curl posting them in sequence, right after",
         of("curl_chain400_ms"), "ms", 1.5, None, None),
        ("chain upload of 400 orders again at the next start", of("next_upload400_ms"),
         "curl posting them in sequence", of("curl_chain400_ms"), "ms", 1.5, None, None),
        ("\"Marcas\" (700 brands) after the login, home → brochure menu → \"Marcas\", first opening: tap until "
         "its rows have painted", of("marcas_ms"), "plain QTableView of 8,400 rows in a new window",
         of("plain_marcas_ms"), "ms", 1.5, 60, None),
        ("\"Marcas\" with 175 brands, first opening", of("marcas175_ms"),
         "plain QTableView of 2,100 rows in a new window", of("plain_marcas175_ms"), "ms", 1.5, None, None),
        ("\"Marcas\" with 2,800 brands, first opening", of("marcas2800_ms"),
         "plain QTableView of 33,600 rows in a new window", of("plain_marcas2800_ms"), "ms", 1.5, None, None),
        ("\"Marcas\" flat in the brands: the first opening with 2,800 brands", of("marcas2800_ms"),
         "the 175-brand figure", of("marcas175_ms"), "ms", 1.3, None,
         "beside the 700-brand figure: " + spread(ratios_of(of("marcas2800_ms"), of("marcas_ms")), "×")),
        ("\"Marcas\" skimmed to its end and back (%s frames): the longest frame" % spread(of("scroll_frames"), ""),
         of("scroll_longest_ms"), "a frame", frame, "ms", 1.0, None,
         "plain QTableView skimmed alike: " + spread(of("plain_scroll_longest_ms"), " ms")),
        ("orders screen (200 saved, 1,000 sent): tap on \"Pedidos\" until the saved orders have painted",
         of("orders_saved_ms"), "plain QTableView of 1,200 rows in a new window", of("plain_orders_ms"), "ms", 1.5,
         60, None),
        ("orders screen: longest main-thread gap once the tap's own handling is over until the server's "
         "sent orders have painted", of("orders_answer_gap_ms"), "a frame", frame, "ms", 1.0, None,
         "the tap's own handling: " + spread(of("orders_tap_ms"), " ms")
         + "; tap until the sent orders have painted: " + spread(of("orders_sent_ms"), " ms")),
        ("orders screen at the next start, right after a visit to \"Marcas\": tap on \"Pedidos\" until the "
         "saved orders have painted", of("after_marcas_orders_saved_ms"), "plain QTableView of 1,200 rows in a new "
         "window", of("after_marcas_plain_orders_ms"), "ms", 1.5, 60,
         "longest main-thread gap after the tap's handling until the sent orders have painted: "
         + spread(of("after_marcas_orders_answer_gap_ms"), " ms")),
        ("orders screen with 5,000 saved orders (1,000 sent): tap on \"Pedidos\" until the saved orders have "
         "painted", of("saved5000_orders_saved_ms"), "plain QTableView of 6,000 rows in a new window",
         of("saved5000_plain_orders_ms"), "ms", 1.5, None, None),
        ("orders screen with 5,000 saved orders at the next start, right after a visit to \"Marcas\": tap on "
         "\"Pedidos\" until the saved orders have painted", of("saved5000_after_marcas_orders_saved_ms"),
         "plain QTableView of 6,000 rows in a new window", of("saved5000_after_marcas_plain_orders_ms"), "ms", 1.5,
         None, "answer's last byte until the sent orders have painted: "
         + spread(of("saved5000_after_marcas_orders_answer_to_sent_ms"), " ms")),
        ("orders screen with 5,000 orders of another account waiting on the device (200 saved, 1,000 sent), its "
         "first opening after the login: tap on \"Pedidos\" until the saved orders have painted",
         of("waiting5000_orders_saved_ms"), "plain QTableView of 1,200 rows in a new window",
         of("waiting5000_plain_orders_ms"), "ms", 1.5, None,
         "longest main-thread gap after the tap's handling until the sent orders have painted: "
         + spread(of("waiting5000_orders_answer_gap_ms"), " ms")
         + "; the same device without them (the orders screen row): " + spread(of("orders_saved_ms"), " ms")),
        ("orders screen with 5,000 saved orders: the answer's last byte (as the server in front of the back "
         "office sent it) until the sent orders have painted (decoded, merged on the worker, shown)",
         of("saved5000_orders_answer_to_sent_ms"), "a frame", frame, "ms", None, 50,
         "the saved orders painted until the sent ones have: "
         + spread(minus("saved5000_orders_sent_ms", "saved5000_orders_saved_ms"), " ms")
         + "; with 200 saved, answer until painted: " + spread(of("orders_answer_to_sent_ms"), " ms")
         + "; tap until the saved orders have painted: " + spread(of("saved5000_orders_saved_ms"), " ms")
         + "; longest main-thread gap: " + spread(of("saved5000_orders_answer_gap_ms"), " ms")),
        ("resident memory velmo-pedidos (xcb) holds beyond its floor (a bare Qt window on the same display that "
         "also initialises libcurl and reads a password through QtKeychain) after a login",
         of("memory_login_over_floor_mib"), "the catalogue file", of("catalogue_mib"), "MiB", 4.0, None,
         "velmo-pedidos " + spread(of("memory_login_mib"), " MiB") + ", the floor "
         + spread(of("floor_window_mib"), " MiB") + ", the bare window " + spread(of("bare_window_mib"), " MiB")
         + "; beyond the bare window: " + spread(of("memory_login_added_mib"), " MiB")),
        ("resident memory velmo-pedidos holds beyond its floor after paging through all of \"Marcas\"",
         of("memory_scrolled_over_floor_mib"), "the catalogue file", of("catalogue_mib"), "MiB", 5.0, None,
         "velmo-pedidos " + spread(of("memory_scrolled_mib"), " MiB") + "; beyond the bare window: "
         + spread(of("memory_scrolled_added_mib"), " MiB")),
        ("resident memory kept per round trip home → \"Carta de Cervezas\" → \"Marcas\" → \"Cerrar\" → "
         "\"Pedidos\" → \"Cerrar\" (%s trips after %s first ones: the slope through a reading at rest after "
         "each)" % (spread(of("trips"), ""), spread(of("trips_settling"), "")), of("trip_rss_kib"), "none",
         [0] * len(runs), "KiB", None, 5, "heap in use: " + spread(of("trip_heap_kib"), " KiB")
         + "; the first and the last reading alone: " + spread(of("trip_rss_two_readings_kib"), " KiB")
         + "; the first trips added once, from the first to the last of them: "
         + spread(of("trip_settling_rss_kib"), " KiB")),
        ("private memory (its written pages, Private_Dirty) kept per round trip (the same trips)", of("trip_private_kib"), "none", [0] * len(runs),
         "KiB", None, 5, "the first trips added once: " + spread(of("trip_settling_private_kib"), " KiB")),
        ("first quit after a login: the window closed until the process has ended", of("quit_ms"), "a frame", frame,
         "ms", 3.0, None, None),
        ("focus loss, nothing changed (in process, worst of 3)", of("focus_unchanged_ms"), "a frame", frame, "ms",
         1.0, None, None),
        ("focus loss, catalogue changed (in process; written off the main thread in %s)"
         % spread(of("focus_write_ms"), " ms"), of("focus_changed_ms"), "a frame", frame, "ms", 1.0, None, None),
        ("quit with nothing to write (in process)", of("quit_unchanged_ms"), "a frame", frame, "ms", 1.0, None, None),
    ]
    if all("typed_decode_ms" in r for r in runs):
        table.append(("typed catalogue decode (in process)", of("typed_decode_ms"), "Qt's bare parse",
                      of("bare_decode_ms"), "ms", None, None, None))
    return table


def ratios_of(figures, yardsticks):
    return [f / y if f == f and y == y and y else float("nan") for f, y in zip(figures, yardsticks)]


def median_ratio(figures, yardsticks, bound):
    """The median of the runs' ratios beside its bound (every run is held to the row's)."""
    ratios = [f / y for f, y in zip(figures, yardsticks) if f == f and y == y and y]
    if not ratios:
        return "median ratio —"
    median = statistics.median(ratios)
    return f"median ratio {median:.2f}× (≤ {bound:g}× {'ok' if median <= bound else 'OVER'}), the largest {max(ratios):.2f}×"


def spread(values, unit):
    values = [v for v in values if v == v]
    if not values:
        return "—"
    digits = 0 if all(float(v).is_integer() for v in values) else 1
    low, mid, high = min(values), statistics.median(values), max(values)
    if len(values) == 1 or low == high:
        return f"{mid:.{digits}f}{unit}"
    return f"{mid:.{digits}f}{unit} ({low:.{digits}f}–{high:.{digits}f})"


def print_table(runs):
    print("| what | figure | yardstick (same run) | ratio | target |")
    print("|---|---|---|---|---|")
    for what, figure, name, yardstick, unit, ratio_bound, bound, extra in rows(runs):
        pairs = [(f, y) for f, y in zip(figure, yardstick) if f == f and y == y]
        unit_text = f" {unit}" if unit else ""
        ratios = [f / y for f, y in pairs if y]
        targets = []
        if ratio_bound is not None:
            targets.append(f"≤ {ratio_bound:g}×")
        if bound is not None:
            targets.append(f"≤ {bound:g}{unit_text}")
        failures = 0
        for f, y in pairs:
            if (ratio_bound is not None and y and f / y > ratio_bound) or (bound is not None and f > bound):
                failures += 1
        if not pairs:
            continue
        if not targets:
            verdict = "—"
        elif failures:
            verdict = " and ".join(targets) + f" OVER ({failures} of {len(pairs)})"
        else:
            verdict = " and ".join(targets) + " ok"
        if len(pairs) < len(figure) and pairs:
            verdict += f"; {len(figure) - len(pairs)} of {len(figure)} runs not measured"
        text = what + (f"; {extra}" if extra else "")
        print(f"| {text} | {spread([f for f, _ in pairs], unit_text)} | {name} {spread([y for _, y in pairs], unit_text)}"
              f" | {spread(ratios, '×') if ratios else '—'} | {verdict} |", flush=True)
    if os.environ.get("VELMO_BENCH_EACH_RUN"):
        print("\nEvery run, in order (figure / yardstick):\n")
        for what, figure, name, yardstick, unit, _, _, _ in rows(runs):
            if not any(f == f for f in figure):
                continue
            each = ", ".join("—" if f != f else (f"{f:.1f}" if y != y or not y else f"{f:.1f} / {y:.1f}")
                             for f, y in zip(figure, yardstick))
            print(f"- {what}: {each} {unit}", flush=True)
        if any("curl_pictures_before_ms" in r for r in runs):
            each = ", ".join(f"{r.get('curl_pictures_before_ms', float('nan')):.1f} / "
                             f"{r.get('curl_pictures_after_ms', float('nan')):.1f} / "
                             f"{r.get('curl_pictures_later_ms', float('nan')):.1f}" for r in runs)
            print(f"- the refresh's curl right before / right after / a session later: {each} ms", flush=True)
    # Each run's ratio of the rows a yardstick divides, as the table shows only their spread.
    print()
    for what, figure, name, yardstick, unit, ratio_bound, bound, extra in rows(runs):
        ratios = [f"{f / y:.2f}×" if f == f and y == y and y else "—" for f, y in zip(figure, yardstick)]
        if ratio_bound is not None and any(r != "—" for r in ratios):
            print(f"per run, {what}: {' '.join(ratios)}", flush=True)


def main():
    global servers
    sandbox = tempfile.mkdtemp(prefix="velmo-bench.")
    xvfb = None
    servers = None
    # VELMO_BENCH_SESSIONS takes some of them (e.g. "orders,memory"); memory follows rep's taps.
    sessions = [name for name in os.environ.get("VELMO_BENCH_SESSIONS", ",".join(SESSIONS)).split(",") if name]
    unknown = [name for name in sessions if name not in SESSIONS]
    if unknown:
        print(f"unknown sessions {unknown}; there are {list(SESSIONS)}", file=sys.stderr)
        return 2
    if "memory" in sessions and "rep" not in sessions:
        sessions.insert(0, "rep")
    try:
        network_setup()
        xvfb, display = start_display(sandbox)
        servers = Servers(sandbox)
        data = {"rep": seed_server(sandbox, "data-rep", 700, True),
                "orders": seed_server(sandbox, "data-orders", 700, False),
                "brands175": seed_server(sandbox, "data-brands175", 175, False),
                "brands2800": seed_server(sandbox, "data-brands2800", 2800, False)}
        cores = sorted(os.sched_getaffinity(0))
        other_cores = "loaded by stress-ng" if os.environ.get("VELMO_BENCH_LOAD") == "stress" else "as they were"
        print(f"cores {','.join(map(str, cores))}; {RUNS} runs; the other cores {other_cores}; load before: "
              + open("/proc/loadavg").read().split(" ", 3)[:3].__str__())
        runs = [one_run(number, sandbox, display, data, sessions) for number in range(1, RUNS + 1)]
        print(f"load after: {open('/proc/loadavg').read().split(' ', 3)[:3]}")
        print()
        if not os.path.exists(os.path.join(BENCH, "bench_catalogue")):
            print("(the typed decode row is skipped: Google Benchmark is not installed; scripts/setup --bench installs it)")
        print_table(runs)
        failed = [entry for r in runs for entry in r.get("failed", [])]
        if failed:
            print(f"\nnot measured, a session having failed: {', '.join(failed)}")
        return 1 if failed else 0
    finally:
        if servers:
            servers.stop()
        stop(xvfb)
        if not os.environ.get("VELMO_BENCH_KEEP"):
            shutil.rmtree(sandbox, ignore_errors=True)
        else:
            print(f"kept {sandbox}", file=sys.stderr)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
