"""What the real-host checks share: a home of its own for a third-party host (nothing read from
or written to the user's), and the closing report of a check."""
import os


def own_home(home, **extra):
    """The environment with HOME and the XDG cache, config and data folders under `home`, all
    made; `extra` variables added."""
    env = dict(os.environ, HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"), **extra)
    for d in ("HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"):
        os.makedirs(env[d], exist_ok=True)
    return env


def report(failures):
    """One FAIL line for each failure, then PASS or FAIL; the exit code."""
    for f in failures:
        print("FAIL: " + f)
    print("PASS" if not failures else "FAIL")
    return 1 if failures else 0
