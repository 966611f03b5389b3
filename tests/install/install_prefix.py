#!/usr/bin/python3
"""Installs the build into a temporary prefix (`cmake --install`), checks the desktop entry and the
AppStream metainfo with their validators, makes the prefix read-only and starts the installed programs
as a user whose HOME is a fresh temporary folder:
  - the first start creates the per-user program folder with MASTER, PROJECTS and LANGUAGE, the shipped
    languages and flags copied in, and quiltor-cli builds a configuration there and exports it (through
    the module it loads on first use);
  - the GUI follows the same rule;
  - when no folder can be written, both say so at start, naming the folder and the reason.
Usage: install_prefix.py CMAKE BUILD_DIR FIXTURES_DIR.  Exits 77 (skipped) where a read-only prefix
cannot be made or a validator is missing."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
cmake, build, fixtures = sys.argv[1:4]
APP_ID = "example.zentiq.quiltor"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def run(args, env, timeout=60):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)


def read_only_runner(prefix):
    """A command prefix that runs a program with `prefix` read-only, or None when that cannot be had."""
    probe = os.path.join(prefix, "write-probe")
    script = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"'
    if os.geteuid() == 0 and shutil.which("unshare"):
        # A read-only bind mount in a mount namespace of the run's own: undone when the program ends.
        runner = ["unshare", "--mount", "sh", "-c", script, "sh", prefix]
        mounted = run(runner + ["true"], os.environ).returncode == 0
        if mounted and run(runner + ["touch", probe], os.environ).returncode != 0 and not os.path.exists(probe):
            return runner
    if os.geteuid() != 0:
        for root, dirs, files in os.walk(prefix):
            os.chmod(root, 0o555)
        try:
            open(probe, "w").close()
        except OSError:
            return []
    return None


def user_env(home):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "QUILTOR_PROGRAM_FOLDER"}
    env.update(HOME=home, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    return env


def gui_start(runner, quiltor, env, until, timeout=30):
    """Starts the GUI, waits until `until()` holds or stderr has a line, then ends it; returns stderr."""
    p = subprocess.Popen(runner + [quiltor], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True)
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline and p.poll() is None and not until():
            time.sleep(0.2)
        time.sleep(0.5)   # the message, when there is one, comes with the window
    finally:
        p.terminate()
        try:
            _, err = p.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            _, err = p.communicate()
    return err


def main():
    tmp = tempfile.mkdtemp(prefix="quiltor-install-")
    prefix = os.path.join(tmp, "prefix")
    try:
        r = run([cmake, "--install", build, "--prefix", prefix], os.environ, timeout=120)
        check(r.returncode == 0, "cmake --install: " + r.stderr.strip())
        bin_dir = os.path.join(prefix, "bin")
        shipped = os.path.join(prefix, "share", "quiltor", "LANGUAGE")
        desktop = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
        metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        icon = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")
        for path in (os.path.join(bin_dir, "quiltor"), os.path.join(bin_dir, "quiltor-cli"), desktop, metainfo,
                     icon, os.path.join(shipped, "English.lng"), os.path.join(shipped, "DefaultFlag.bmp")):
            check(os.path.isfile(path), "installed: " + os.path.relpath(path, prefix))
        if failures:
            return 1

        # The validators, as the software centres and lintian read these files (no network: --no-net).
        for tool, args in (("desktop-file-validate", [desktop]),
                           ("appstreamcli", ["validate", "--no-net", "--pedantic", metainfo])):
            if not shutil.which(tool):
                print(f"SKIP: {tool} is not installed (scripts/install-deps installs it)")
                return SKIP
            r = run([tool] + args, os.environ)
            check(r.returncode == 0, f"{tool} passes: {(r.stdout + r.stderr).strip()}")
        r = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo], os.environ)
        check("W:" not in r.stdout and "E:" not in r.stdout, "appstreamcli: no warning")
        # The entry starts an installed program and names the installed icon; the metainfo names the entry.
        entry = dict(line.split("=", 1) for line in open(desktop, encoding="utf-8") if "=" in line)
        check(os.path.isfile(os.path.join(bin_dir, entry.get("Exec", "").split(" ")[0].strip())),
              "Exec= names an installed program")
        check(entry.get("Icon", "").strip() == APP_ID, "Icon= names the installed icon")
        check(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>' in open(metainfo, encoding="utf-8").read(),
              "the metainfo launches the desktop entry")

        runner = read_only_runner(prefix)
        if runner is None:
            print("SKIP: the prefix cannot be made read-only here")
            return SKIP
        cli = os.path.join(bin_dir, "quiltor-cli")
        quiltor = os.path.join(bin_dir, "quiltor")

        # First start of the installed copy: the per-user folder, made and filled.
        home = os.path.join(tmp, "home")
        os.mkdir(home)
        env = user_env(home)
        folder = os.path.join(home, ".local", "share", "Quiltor")
        r = run(runner + [cli, "folders"], env)
        check(r.returncode == 0 and r.stdout.startswith(f"program   {folder}  (the per-user data folder)"),
              f"quiltor-cli folders names the per-user folder: {r.stdout}{r.stderr}")
        for sub in ("MASTER", "PROJECTS", "LANGUAGE"):
            check(os.path.isdir(os.path.join(folder, sub)), f"per-user {sub} created")
        names = sorted(n for n in os.listdir(shipped))
        language = os.path.join(folder, "LANGUAGE")
        check(all(filecmp.cmp(os.path.join(shipped, n), os.path.join(language, n), shallow=False)
                  for n in names if os.path.exists(os.path.join(language, n)))
              and set(names) <= set(os.listdir(language)), f"all shipped languages and flags copied: {names}")

        # A configuration in the per-user PROJECTS, built by the installed quiltor-cli.
        config = os.path.join(folder, "PROJECTS", "Line 3")
        shutil.copytree(os.path.join(fixtures, "image", "plain"), config)
        r = run(runner + [cli, "build", config], env)
        check(r.returncode == 0 and os.path.isdir(os.path.join(config, "bin")) and os.listdir(os.path.join(config, "bin")),
              f"quiltor-cli build in the per-user folder: {r.stdout}{r.stderr}")
        # The archive module, loaded on first use from the installed library folder.
        archive = os.path.join(home, "Line 3.zip")
        r = run(runner + [cli, "export", "Line 3", archive], env)
        check(r.returncode == 0 and os.path.getsize(archive) > 0,
              f"quiltor-cli export through the installed archive module: {r.stdout}{r.stderr}")

        # The user's own change to a shipped language survives the next start.
        german = os.path.join(language, "Deutsch.lng")
        with open(german, "a", encoding="utf-8") as f:
            f.write("STR1 = meine Fassung\n")
        mine = open(german, "rb").read()
        r = run(runner + [cli, "folders"], env)
        check(r.returncode == 0 and open(german, "rb").read() == mine, "a user's language file is kept")

        # The GUI of the installed copy decides the same way, for another user.
        home2 = os.path.join(tmp, "home2")
        os.mkdir(home2)
        english2 = os.path.join(home2, ".local", "share", "Quiltor", "LANGUAGE", "English.lng")
        err = gui_start(runner, quiltor, user_env(home2), lambda: os.path.exists(english2))
        check(os.path.exists(english2), "the installed GUI makes the per-user folder at first start")
        check("cannot keep its work" not in err, f"no start-up problem reported: {err.strip()}")

        # Nothing writable: HOME read-only, so the per-user folder cannot be made. Said at start.
        home3 = os.path.join(tmp, "home3")
        os.mkdir(home3)
        os.chmod(home3, 0o555)
        env3 = user_env(home3)
        if os.geteuid() == 0:
            # Root writes anywhere; the read-only HOME is the variable pointing into the read-only prefix.
            env3["HOME"] = os.path.join(prefix, "share")
        folder3 = os.path.join(env3["HOME"], ".local", "share", "Quiltor")
        r = run(runner + [cli, "folders"], env3)
        check(r.returncode == 1 and f'"{folder3}"' in r.stderr and "the folder cannot be created" in r.stderr,
              f"quiltor-cli names the folder and the reason: {r.stderr.strip()}")
        err = gui_start(runner, quiltor, env3, lambda: False, timeout=5)
        check(f'"{folder3}"' in err and "the folder cannot be created" in err and "--program-folder" in err,
              f"the GUI says so at start: {err.strip()}")
    finally:
        for root, dirs, files in os.walk(tmp):
            os.chmod(root, 0o755)
        shutil.rmtree(tmp, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
