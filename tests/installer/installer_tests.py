#!/usr/bin/env python3
"""The kit's MSI, made here from the build by installer/make_msi.py (as the msi target makes
it): its tables against the ZIP and the rules of a sound package, and under Wine, each class
of steps in a Wine prefix of its own, made for it and removed after: installed silently,
its programs run from the installed folder and its Start-menu shortcuts, repaired, upgraded,
refused as a downgrade, placed elsewhere, removed without a trace.

  installer_tests.py --bin DIR --wine-run SCRIPT --work DIR --build DIR --cmake CMAKE
                     --cpack CPACK --wixl WIXL --msiinfo MSIINFO --version X.Y.Z
"""
import glob
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "panel"))
import wine_runner  # noqa: E402
from wine_runner import ScenarioFiles  # noqa: E402
# The panel's own test helpers: its display, what its driver printed, its controls.
import panel_tests  # noqa: E402
from panel_tests import DRIVER, INPUT_POINTS, INPUT_VOLTS, LIBRARY, Display, Session  # noqa: E402

MAKE_MSI = os.path.join(HERE, "..", "..", "installer", "make_msi.py")
# Its section on the MSI gives the msiexec commands the tests run, as it writes them.
GUIDE = os.path.join(HERE, "..", "..", "docs", "user_guide.md")
ARGS = None

PRODUCT = "KELDOR_ESAOUSB_FP"
PUBLISHER = "Keldor"
UPGRADE_CODE = "{29F96AE0-F21E-483E-9FE2-C9F9C727399B}"
# msiexec's exit codes, as a Linux process's exit status keeps them (the low 8 bits).
ERROR_INSTALL_FAILURE = 1603 & 0xFF
# Where Windows Installer keeps its own record of what is installed (products, components,
# upgrade codes), which an MSI adds to and takes back.
INSTALLER_KEYS = [r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Installer",
                  r"HKEY_LOCAL_MACHINE\Software\Classes\Installer"]
UNINSTALL_KEYS = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# The machine's devices and Wine's own session state, which Wine writes again at each start
# of a prefix's server (as Windows does at each boot): no package's.
VOLATILE_KEYS = [
    r"HKEY_LOCAL_MACHINE\Hardware",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\DeviceClasses",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\ServiceCurrent",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Video",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles",
    r"HKEY_USERS\*\Software\Wine\Temporary System Parameters"]


def older_version(version):
    """A version below `version`, X.Y.Z."""
    major, minor, patch = (int(n) for n in version.split("."))
    if patch:
        return f"{major}.{minor}.{patch - 1}"
    if minor:
        return f"{major}.{minor - 1}.0"
    if major:
        return f"{major - 1}.0.0"
    raise ValueError(f"no version below {version}")


def make_msi(folder, version):
    """The kit's MSI of `version`, made from the build as the msi target makes it, in a
    folder of its own beside the kit staged for it (staged_kit())."""
    work = tempfile.mkdtemp(prefix=f"msi-{version}-", dir=folder)
    out = os.path.join(work, f"kit-{version}.msi")
    done = subprocess.run([sys.executable, MAKE_MSI, "--cmake", ARGS.cmake, "--wixl", ARGS.wixl,
                           "--build", ARGS.build, "--version", version, "--work", work,
                           "--out", out], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"make_msi.py failed:\n{done.stdout}{done.stderr}")
    return out


def staged_kit(msi):
    """The kit as make_msi.py staged it for `msi`."""
    return os.path.join(os.path.dirname(msi), "stage")


def packed_guid(guid):
    """A GUID as Windows Installer writes it in its registry keys: each of the first three
    groups reversed, then each byte's two digits swapped."""
    digits = guid.strip("{}").replace("-", "").upper()
    return (digits[7::-1] + digits[11:7:-1] + digits[15:11:-1]
            + "".join(digits[i + 1] + digits[i] for i in range(16, 32, 2)))


class Msi:
    """The tables of an MSI, as msiinfo exports them."""

    def __init__(self, path):
        self.path = path
        listed = self.msiinfo("tables").split()
        self.names = set(listed)

    def msiinfo(self, *args):
        done = subprocess.run([ARGS.msiinfo, *args, self.path], capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError(f"msiinfo {' '.join(args)} failed: {done.stderr}")
        return done.stdout

    def table(self, name):
        """The rows of a table as dictionaries (an empty list for a table it lacks)."""
        if name not in self.names:
            return []
        done = subprocess.run([ARGS.msiinfo, "export", self.path, name], capture_output=True,
                              text=True)
        if done.returncode != 0:
            raise AssertionError(f"msiinfo export {name} failed: {done.stderr}")
        # The column names, their types, the table's name and keys, then the rows.
        lines = done.stdout.split("\r\n" if "\r\n" in done.stdout else "\n")
        columns = lines[0].split("\t")
        return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]

    def properties(self):
        return {row["Property"]: row["Value"] for row in self.table("Property")}

    def summary(self):
        return dict(re.findall(r"(?m)^([^:\n]+): (.*)$", self.msiinfo("suminfo")))

    def folders(self):
        """Each Directory row's path under INSTALLDIR ('' for INSTALLDIR itself), or None for
        folders outside it."""
        rows = {row["Directory"]: row for row in self.table("Directory")}

        def path(directory):
            if directory == "INSTALLDIR":
                return ""
            row = rows.get(directory)
            if row is None or not row["Directory_Parent"]:
                return None
            parent = path(row["Directory_Parent"])
            if parent is None:
                return None
            # DefaultDir: [short|]long, or TARGET:SOURCE.
            name = long_name(row["DefaultDir"].split(":")[0])
            return name if parent == "" else f"{parent}/{name}"

        return {directory: path(directory) for directory in rows}

    def installed_files(self):
        """{path under INSTALLDIR: File row} for every row of the File table."""
        folders = self.folders()
        components = {row["Component"]: row for row in self.table("Component")}
        found = {}
        for row in self.table("File"):
            folder = folders[components[row["Component_"]]["Directory_"]]
            name = long_name(row["FileName"])
            found[name if folder == "" else f"{folder}/{name}"] = row
        return found


def long_name(name):
    return name.split("|")[-1]


def kit_zip_files(folder):
    """The paths of the files in the kit's ZIP, packed by CPack from the same build."""
    out = os.path.join(folder, "zip")
    done = subprocess.run([ARGS.cpack, "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
                           "-B", out], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"cpack failed:\n{done.stdout}{done.stderr}")
    (path,) = glob.glob(os.path.join(out, "*.zip"))
    top = os.path.basename(path)[:-len(".zip")] + "/"
    with zipfile.ZipFile(path) as archive:
        names = [name for name in archive.namelist() if not name.endswith("/")]
        for name in names:
            if not name.startswith(top):
                raise AssertionError(f"{name} is outside the ZIP's top folder {top}")
        return {name[len(top):]: hashlib.sha256(archive.read(name)).hexdigest() for name in names}


def read_shortcut(path):
    """A Windows shortcut (.lnk) file's target path, arguments and working folder."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"\x4c\x00\x00\x00":
        raise AssertionError(f"{path} is not a shortcut file")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x01:  # the target as a shell item list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x02:  # where the target lies: its local path
        size, header = struct.unpack_from("<II", data, at)
        local = struct.unpack_from("<I", data, at + 16)[0]
        if header >= 0x24:
            start = end = at + struct.unpack_from("<I", data, at + 28)[0]
            while data[end:end + 2] != b"\x00\x00":
                end += 2
            target = data[start:end].decode("utf-16-le")
        else:
            target = data[at + local:data.index(b"\x00", at + local)].decode("cp1252")
        at += size
    strings = {}
    wide = bool(flags & 0x80)
    for flag, name in [(0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"),
                       (0x40, "icon")]:
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            size = count * (2 if wide else 1)
            # Wine counts the text's closing null too.
            strings[name] = data[at:at + size].decode("utf-16-le" if wide else "cp1252").rstrip(
                "\x00")
            at += size
    return {"target": target, "arguments": strings.get("arguments", ""),
            "folder": strings.get("folder", ""), "description": strings.get("name", "")}


class Registry:
    """A registry exported by regedit: {key: {value name: data as exported}}, keys in
    upper case (the registry's names ignore case)."""

    def __init__(self, text):
        self.keys = {}
        key = None
        for line in re.sub(r"\\\r?\n\s*", "", text).splitlines():
            if line.startswith("[") and line.endswith("]"):
                key = line[1:-1].upper()
                self.keys.setdefault(key, {})
            elif key and line.startswith(("\"", "@")):
                name, data = split_value(line)
                self.keys[key][name] = data

    def entries(self):
        return {(key, None, None) for key in self.keys} | {
            (key, name, data) for key, values in self.keys.items()
            for name, data in values.items()}


def split_value(line):
    """A `"name"=data` or `@=data` line of a registry export: (name, data)."""
    if line.startswith("@="):
        return "", line[2:]
    at = 1
    while line[at] != "\"":
        at += 2 if line[at] == "\\" else 1
    return line[1:at].replace("\\\\", "\\").replace("\\\"", "\""), line[at + 2:]


def registry_text(data):
    """A value's exported data as what it holds: a string's text, a REG_EXPAND_SZ's text
    (exported as hex(2) bytes), a dword's number; other data as exported."""
    if data.startswith("\""):
        return data[1:-1].replace("\\\\", "\\").replace("\\\"", "\"")
    if data.startswith("hex(2):"):
        raw = bytes(int(b, 16) for b in data[len("hex(2):"):].split(",") if b)
        return raw.decode("utf-16-le").rstrip("\x00")
    if data.startswith("dword:"):
        return int(data[len("dword:"):], 16)
    return data


def under(key, roots):
    """Whether `key` (in upper case) is one of `roots` or below one; a root's * stands for
    any one key name."""
    for root in roots:
        pattern = "\\\\".join("[^\\\\]+" if part == "*" else re.escape(part.upper())
                            for part in root.split("\\"))
        if re.fullmatch(pattern + r"(\\.*)?", key):
            return True
    return False


class Prefix:
    """A Wine prefix of a test class's own, in the work folder, removed at the end."""

    def __init__(self, name):
        # Made by wine-run on first use, in this empty folder.
        self.path = tempfile.mkdtemp(prefix=f"prefix-{name}-", dir=wine_runner.WORK)
        self.drive_c = os.path.join(self.path, "drive_c")
        self.display = None

    def env(self, more=None):
        env = {"ESAO_WINEPREFIX": self.path}
        if self.display:
            env["ESAO_WINE_DISPLAY"] = self.display
        env.update(more or {})
        return env

    def run(self, program, *args, env=None, cwd=None):
        return wine_runner.wine(program, *args, env=self.env(env), cwd=cwd)

    def unix(self, windows_path):
        """The Linux path of a C: path of the prefix."""
        if not re.match(r"(?i)c:\\", windows_path):
            raise AssertionError(f"{windows_path} is not on the prefix's C: drive")
        return os.path.join(self.drive_c, *[p for p in windows_path[3:].split("\\") if p])

    def files(self):
        """Every file and folder of its C: drive, as paths relative to it."""
        found = set()
        for folder, dirs, names in os.walk(self.drive_c):
            for name in dirs + names:
                found.add(os.path.relpath(os.path.join(folder, name), self.drive_c))
        return found

    def registry(self):
        out = tempfile.mktemp(prefix="registry-", suffix=".reg", dir=wine_runner.WORK)
        try:
            done = self.run("regedit", "/E", panel_tests.windows_path(out))
            if done.code != 0 or not os.path.exists(out):
                raise AssertionError(f"regedit /E failed: {done}")
            with open(out, "rb") as file:
                return Registry(file.read().decode("utf-16"))
        finally:
            if os.path.exists(out):
                os.unlink(out)

    def snapshot(self):
        registry = self.registry()  # first: its run makes the prefix if it is not there yet
        return self.files(), registry

    def remove(self):
        # Its server (and with it every Wine process of the prefix) ends a few seconds after
        # its last program; the folder goes once it has.
        environment = dict(os.environ, WINEPREFIX=self.path)
        subprocess.run(["wineserver", "-w"], env=environment, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        shutil.rmtree(self.path, ignore_errors=True)
        for leftover in glob.glob(self.path + ".lock"):
            os.unlink(leftover)


def guide_commands():
    """The guide's msiexec commands (its section on the MSI, first block), by what each
    does as the guide says it: {what: [arguments]}."""
    with open(GUIDE, encoding="utf-8") as file:
        text = file.read()
    section = text[text.index("\n## Installing with the MSI\n"):]
    block = section[section.index("```\n") + 4:]
    commands = {}
    for line in block[:block.index("```")].splitlines():
        command, what = re.split(r"\s{2,}", line.strip(), maxsplit=1)
        words = windows_words(command)
        if words[0] != "msiexec":
            raise AssertionError(f"the guide's MSI block has a line that is not msiexec: {line}")
        commands[what] = words[1:]
    return commands


def windows_words(line):
    """A command line's arguments as a Windows program reads them: split at blanks outside
    double quotes, the quotes taken away."""
    return [word.replace('"', "") for word in re.findall(r'(?:[^\s"]|"[^"]*")+', line)]


def as_in_guide(what, msi, **folders):
    """The guide's command that says it does `what` (the one that says just that, or else
    the one that begins so), on `msi`, with INSTALLDIR (if it has one) in
    folders["INSTALLDIR"]: its arguments, and the log it names (or None)."""
    commands = guide_commands()
    found = [said for said in commands if said == what] or [
        said for said in commands if said.startswith(what)]
    if len(found) != 1:
        raise AssertionError(f"the guide has {len(found)} commands that say {what!r}: {commands}")
    args = commands[found[0]]
    names = [a for a in args if re.fullmatch(r"keldor_esaousb_fp-\d+\.\d+\.\d+-win32\.msi", a)]
    if len(names) != 1:
        raise AssertionError(f"the guide's command for {what!r} names no MSI as the build "
                             f"names it: {args}")
    out, log = [], None
    for i, arg in enumerate(args):
        if arg in names:
            arg = panel_tests.windows_path(msi)
        elif arg.startswith("INSTALLDIR="):
            arg = "INSTALLDIR=" + folders["INSTALLDIR"]
        elif i and args[i - 1].lower() == "/l*v":
            log = arg
            continue
        elif arg.lower() == "/l*v":
            continue
        out.append(arg)
    return out, log


class MsiexecRun:
    """msiexec run in a prefix, with a verbose log of its own (in `folder`)."""

    def __init__(self, prefix, folder, log_name, *args):
        self.log_path = os.path.join(folder, log_name)
        self.args = args
        self.run = prefix.run("msiexec", *args, "/l*v", panel_tests.windows_path(self.log_path))
        self.code = self.run.code
        self.log = ""
        if os.path.exists(self.log_path):
            with open(self.log_path, "rb") as file:
                raw = file.read()
            self.log = raw.decode("utf-16") if raw[:2] == b"\xff\xfe" else raw.decode(
                "utf-8", errors="replace")

    def property(self, name):
        found = re.findall(r"(?m)^Property\([SC]\): " + re.escape(name) + r" = (.*?)\r?$",
                           self.log)
        return found[-1] if found else None

    def __repr__(self):
        return f"msiexec {' '.join(self.args)}: {self.run!r}\n--- log (end)\n{self.log[-3000:]}"


class ClassCleanups:
    """What the panel's Display asks of a test, for a display that a test class keeps."""

    def __init__(self, test_class):
        self.addCleanup = test_class.addClassCleanup

    def fail(self, message):
        raise AssertionError(message)


class Steps(unittest.TestCase):
    """A test class whose methods are the ordered steps of one story (test_1_..., test_2_...),
    run in one process on one prefix: once a step fails, the later ones are skipped."""

    failed_step = None
    maxDiff = None

    def setUp(self):
        if type(self).failed_step:
            self.skipTest(f"an earlier step failed: {type(self).failed_step}")

    def run(self, result=None):
        before = len(result.failures) + len(result.errors) if result else 0
        outcome = super().run(result)
        if result and len(result.failures) + len(result.errors) > before:
            type(self).failed_step = self.id().rsplit(".", 1)[-1]
        return outcome

    @classmethod
    def make_folder(cls, name):
        folder = tempfile.mkdtemp(prefix=f"{name}-", dir=wine_runner.WORK)
        cls.addClassCleanup(shutil.rmtree, folder, True)
        return folder

    @classmethod
    def make_prefix(cls, name):
        started = time.monotonic()
        prefix = Prefix(name)
        cls.addClassCleanup(cls.say_time, name, started)
        cls.addClassCleanup(prefix.remove)
        return prefix

    @staticmethod
    def say_time(name, started):
        print(f"\n{name}: {time.monotonic() - started:.1f} s with its prefix", file=sys.stderr)

    def uninstall_entries(self, registry):
        """The uninstall entries of the product: {key: values as text}."""
        found = {}
        for key, values in registry.keys.items():
            if under(key, [UNINSTALL_KEYS]) and key.count("\\") == UNINSTALL_KEYS.count("\\") + 1:
                texts = {name: registry_text(data) for name, data in values.items()}
                if texts.get("DisplayName") == PRODUCT:
                    found[key] = texts
        return found

    def assert_installed(self, prefix, folder, msi):
        """The MSI's files, each as the kit holds it, are in `folder` (a C: path), and
        nothing else."""
        root = prefix.unix(folder)
        installed = set()
        for here, _, names in os.walk(root):
            for name in names:
                installed.add(os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/"))
        expected = Msi(msi).installed_files()
        self.assertEqual(installed, set(expected), folder)
        stage = staged_kit(msi)
        for path in expected:
            with open(os.path.join(root, path), "rb") as got, \
                    open(os.path.join(stage, path), "rb") as staged:
                self.assertEqual(got.read(), staged.read(), f"{path} differs from the kit's")


class Tables(unittest.TestCase):
    """The MSI's tables: the same files as the ZIP, and a package Windows Installer can keep
    track of: every component with its key path, every file in a component, no component
    GUID twice; the version, the upgrade rules and where things go."""

    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tables-", dir=wine_runner.WORK)
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        started = time.monotonic()
        cls.path = make_msi(cls.folder, ARGS.version)
        print(f"\nthe MSI made in {time.monotonic() - started:.1f} s", file=sys.stderr)
        cls.msi = Msi(cls.path)

    def test_the_same_files_as_the_zip(self):
        zipped = kit_zip_files(self.folder)
        files = self.msi.installed_files()
        self.assertEqual(sorted(files), sorted(zipped))
        # And the same bytes: the staged file wixl packed is the file CPack zipped.
        stage = staged_kit(self.path)
        for path, digest in zipped.items():
            with open(os.path.join(stage, path), "rb") as file:
                self.assertEqual(hashlib.sha256(file.read()).hexdigest(), digest, path)
            self.assertEqual(int(files[path]["FileSize"]), os.path.getsize(
                os.path.join(stage, path)), path)

    def test_components_files_and_key_paths(self):
        components = self.msi.table("Component")
        files = self.msi.table("File")
        registry = {row["Registry"]: row for row in self.msi.table("Registry")}
        created = {(row["Directory_"], row["Component_"]) for row in self.msi.table("CreateFolder")}
        by_id = {row["Component"]: row for row in components}
        file_rows = {row["File"]: row for row in files}
        self.assertGreater(len(files), 0)
        # Every file in a component that exists.
        for row in files:
            self.assertIn(row["Component_"], by_id, row)
        for row in components:
            with self.subTest(component=row["Component"]):
                key = row["KeyPath"]
                if key:
                    # A key path of its own: one of its files, or one of its registry values.
                    owner = file_rows.get(key) or registry.get(key)
                    self.assertIsNotNone(owner, f"key path {key} is neither a file nor a value")
                    self.assertEqual(owner["Component_"], row["Component"])
                    if key in file_rows:
                        self.assertEqual(int(row["Attributes"]) & 0x4, 0, "a file key path "
                                         "marked as a registry one")
                else:
                    # Its folder as its key path: only for a component that creates it and
                    # installs no file.
                    self.assertIn((row["Directory_"], row["Component"]), created)
                    self.assertEqual([f for f in files if f["Component_"] == row["Component"]],
                                     [])
        # No GUID twice, each a GUID; every component in the feature.
        guids = [row["ComponentId"].upper() for row in components]
        self.assertEqual(len(guids), len(set(guids)), guids)
        for guid in guids:
            self.assertRegex(guid, r"^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$")
        featured = [row["Component_"] for row in self.msi.table("FeatureComponents")]
        self.assertEqual(sorted(featured), sorted(by_id))
        # One file a component, so that each file is repaired and removed on its own.
        owners = [row["Component_"] for row in files]
        self.assertEqual(len(owners), len(set(owners)))

    def test_product_version_upgrade_and_places(self):
        properties = self.msi.properties()
        self.assertEqual(properties["ProductName"], PRODUCT)
        self.assertEqual(properties["Manufacturer"], PUBLISHER)
        self.assertEqual(properties["ProductVersion"], ARGS.version)
        self.assertEqual(properties["UpgradeCode"].upper(), UPGRADE_CODE)
        self.assertEqual(properties["ALLUSERS"], "1")
        self.assertEqual(int(properties["ARPSIZE"]),
                         (sum(int(row["FileSize"]) for row in self.msi.table("File")) + 1023)
                         // 1024)
        summary = self.msi.summary()
        self.assertEqual(summary.get("Template"), "Intel;1033")
        # A newer package finds this one and removes it; this one refuses to replace a newer.
        upgrade = self.msi.table("Upgrade")
        self.assertEqual({row["UpgradeCode"].upper() for row in upgrade}, {UPGRADE_CODE})
        newer = [row for row in upgrade if row["ActionProperty"] == "WIX_DOWNGRADE_DETECTED"]
        older = [row for row in upgrade if row["ActionProperty"] == "WIX_UPGRADE_DETECTED"]
        self.assertEqual([(r["VersionMin"], r["VersionMax"]) for r in older], [("", ARGS.version)])
        self.assertEqual([(r["VersionMin"], r["VersionMax"]) for r in newer], [(ARGS.version, "")])
        # Neither bound inclusive: the same version is this product again (a repair), and
        # only-detect (2) for the newer one, which must never be removed.
        self.assertEqual(int(older[0]["Attributes"]) & (0x100 | 0x200 | 0x2), 0)
        self.assertEqual(int(newer[0]["Attributes"]) & (0x100 | 0x200), 0)
        self.assertEqual(int(newer[0]["Attributes"]) & 0x2, 0x2)
        conditions = self.msi.table("LaunchCondition")
        self.assertEqual([r["Condition"] for r in conditions], ["NOT WIX_DOWNGRADE_DETECTED"])
        self.assertIn("A newer version of [ProductName] is already installed",
                      conditions[0]["Description"])
        sequence = {row["Action"]: int(row["Sequence"])
                    for row in self.msi.table("InstallExecuteSequence")}
        self.assertLess(sequence["FindRelatedProducts"], sequence["LaunchConditions"])
        self.assertLess(sequence["InstallValidate"], sequence["RemoveExistingProducts"])
        self.assertLess(sequence["RemoveExistingProducts"], sequence["InstallInitialize"])
        # The uninstall entry says where the kit is.
        actions = {row["Action"]: row for row in self.msi.table("CustomAction")}
        location = [a for a in actions.values() if a["Source"] == "ARPINSTALLLOCATION"]
        self.assertEqual([a["Target"] for a in location], ["[INSTALLDIR]"])
        self.assertLess(sequence["CostFinalize"], sequence[location[0]["Action"]])
        self.assertLess(sequence[location[0]["Action"]], sequence["RegisterProduct"])
        # Into the 32-bit Program Files folder under the product's name; the shortcuts in a
        # folder of the Start menu of the same name.
        directories = {row["Directory"]: row for row in self.msi.table("Directory")}
        self.assertEqual(directories["INSTALLDIR"]["Directory_Parent"], "ProgramFilesFolder")
        self.assertEqual(long_name(directories["INSTALLDIR"]["DefaultDir"]), PRODUCT)
        shortcuts = self.msi.table("Shortcut")
        (menu,) = {row["Directory_"] for row in shortcuts}
        self.assertEqual(directories[menu]["Directory_Parent"], "ProgramMenuFolder")
        self.assertEqual(long_name(directories[menu]["DefaultDir"]), PRODUCT)
        files = {f"[#{row['File']}]": path for path, row in self.msi.installed_files().items()}
        self.assertEqual(sorted((long_name(row["Name"]), files.get(row["Target"]))
                                for row in shortcuts),
                         [("Panel", "panel.exe"), ("Panel (simulator)", "simulator/panel.exe"),
                          ("User guide", "USER_GUIDE.md")])

    def test_one_product_code_a_version(self):
        # Two builds of one version are one product (the second repairs the first); another
        # version is another product, of the same upgrade code.
        again = Msi(make_msi(self.folder, ARGS.version))
        older = Msi(make_msi(self.folder, older_version(ARGS.version)))
        code = self.msi.properties()["ProductCode"]
        self.assertEqual(again.properties()["ProductCode"], code)
        self.assertNotEqual(older.properties()["ProductCode"], code)
        self.assertEqual(older.properties()["UpgradeCode"], self.msi.properties()["UpgradeCode"])
        self.assertEqual(older.properties()["ProductVersion"], older_version(ARGS.version))


class InstalledKit(Steps):
    """Installed silently into Program Files; the probe and the panel from there, the panel
    from its Start-menu shortcut; installed again and repaired; removed."""

    @classmethod
    def setUpClass(cls):
        cls.folder = cls.make_folder("installed")
        cls.msi = make_msi(cls.folder, ARGS.version)
        # Every program of the prefix on one display of the class's own: the first program
        # of a prefix's server sets up its desktop, on the display that program had, and
        # the panel needs one.
        display = Display(ClassCleanups(cls))
        cls.prefix = cls.make_prefix("installed")
        cls.prefix.display = display.name
        # Where the kit and its Start-menu folder went, from the install's log.
        cls.install_dir = None
        cls.menu = None

    def test_1_install_silently_with_a_log(self):
        cls = type(self)
        args, log = as_in_guide("installs", self.msi)
        installed = MsiexecRun(self.prefix, self.folder, log or "install.log", *args)
        self.assertEqual(installed.code, 0, installed)
        self.assertRegex(installed.log, r"Action ended [^\n]*: INSTALL\. Return value 1\.",
                         installed)
        cls.install_dir = installed.property("INSTALLDIR")
        program_files = installed.property("ProgramFilesFolder")
        self.assertEqual(cls.install_dir, program_files + PRODUCT + "\\", installed)
        self.assert_installed(self.prefix, cls.install_dir, self.msi)
        # The shortcuts in the Start menu's folder of the product (under Wine the user's
        # Start menu: Wine keeps one, where Windows puts a machine-wide install in that of
        # all users).
        cls.menu = installed.property("ProgramMenuFolder") + PRODUCT + "\\"
        self.assertEqual(sorted(os.listdir(self.prefix.unix(cls.menu))),
                         ["Panel (simulator).lnk", "Panel.lnk", "User guide.lnk"])
        guide = read_shortcut(os.path.join(self.prefix.unix(cls.menu), "User guide.lnk"))
        self.assertEqual(guide["target"], cls.install_dir + "USER_GUIDE.md")
        # The uninstall entry: name, version, publisher, size, and how to remove it.
        entries = self.uninstall_entries(self.prefix.registry())
        self.assertEqual(len(entries), 1, entries)
        (key, entry), = entries.items()
        code = Msi(self.msi).properties()["ProductCode"]
        self.assertTrue(key.endswith("\\" + code.upper()), key)
        self.assertEqual(entry["DisplayVersion"], ARGS.version)
        self.assertEqual(entry["Publisher"], PUBLISHER)
        self.assertEqual(entry["InstallLocation"], cls.install_dir)
        size = sum(os.path.getsize(os.path.join(here, n))
                   for here, _, names in os.walk(self.prefix.unix(cls.install_dir))
                   for n in names)
        self.assertEqual(int(entry["Size"]), (size + 1023) // 1024)
        self.assertIn(code.upper(), entry["UninstallString"].upper())
        self.assertEqual(entry["NoModify"], 1)

    def test_2_the_probe_from_the_installed_folder(self):
        install_dir = self.install_dir
        files = ScenarioFiles(self)
        env = files.env("input A0 sensor 31 raw 1000")
        simulated = self.prefix.run(self.prefix.unix(install_dir + "simulator\\probe.exe"),
                                    "panel", env=env)
        self.assertEqual(simulated.code, 0, simulated)
        self.assertIn(install_dir + "simulator\\KELDOR_ESAOUSB_FP.dll", simulated.out, simulated)
        self.assertIn("SIMULATOR", simulated.out, simulated)
        self.assertRegex(simulated.out, r"(?m)^  0  A0 .* 1000 points$", simulated)
        # The library at the top waits for the interface's own driver, and says so.
        alone = self.prefix.run(self.prefix.unix(install_dir + "probe.exe"), "panel")
        self.assertEqual(alone.code, 3, alone)
        self.assertIn("esaousb.dll", alone.out + alone.err, alone)

    def run_shortcut(self, name, script, env=None):
        """The panel started as its Start-menu shortcut starts it (its target, arguments and
        working folder), driven by the panel's UI driver."""
        link = read_shortcut(os.path.join(self.prefix.unix(self.menu), name + ".lnk"))
        files = ScenarioFiles(self)
        arguments = f" {link['arguments']}" if link["arguments"] else ""
        path = files.write("\n".join([f"start{arguments}", *script]) + "\n", "script.txt")
        run = self.prefix.run(os.path.join(wine_runner.BIN, "panel_ui_driver.exe"),
                              link["target"], panel_tests.windows_path(path), env=env,
                              cwd=self.prefix.unix(link["folder"]))
        self.assertEqual(run.code, 0, run)
        self.assertNotIn("timeout", run.out, run)
        return link, Session(run)

    def test_3_the_panel_from_its_shortcut_on_the_simulator(self):
        install_dir = self.install_dir
        files = ScenarioFiles(self)
        raws = [1000, 2048, 4095]
        env = files.env("\n".join(f"input {i} raw {raw}" for i, raw in enumerate(raws)))
        link, session = self.run_shortcut(
            "Panel (simulator)",
            [f"wait {INPUT_POINTS + i} {raw} points" for i, raw in enumerate(raws)]
            + [f"text {c}" for c in [LIBRARY, DRIVER, INPUT_VOLTS]] + ["close", "exit"], env=env)
        self.assertEqual(link["target"], install_dir + "simulator\\panel.exe")
        self.assertEqual(link["folder"].rstrip("\\"), install_dir + "simulator")
        self.assertEqual(session.starting_with("exit"), ["0"], session)
        self.assertIn(f"Library: {install_dir}simulator\\KELDOR_ESAOUSB_FP.dll",
                      session.text(LIBRARY))
        self.assertRegex(session.text(DRIVER), r"^Driver \(the simulator\): "
                         + re.escape(install_dir + "simulator\\esaousb.dll"))
        for i, raw in enumerate(raws):
            self.assertEqual(session.text(INPUT_POINTS + i), f"{raw} points")
        self.assertEqual(session.text(INPUT_VOLTS), f"{wine_runner.volts_of_points(1000):+.4f} V")

    def test_4_the_panel_on_the_installed_library(self):
        # Without the interface's driver beside it, the installed library cannot load: the
        # panel says so, naming it, and ends with the probe's code for it.
        install_dir = self.install_dir
        link, session = self.run_shortcut("Panel", ["exit"])
        self.assertEqual(link["target"], install_dir + "panel.exe")
        boxes = session.starting_with("messagebox")
        self.assertEqual(len(boxes), 1, session)
        self.assertIn(install_dir + "KELDOR_ESAOUSB_FP.dll", boxes[0])
        self.assertIn("esaousb.dll", boxes[0])
        self.assertEqual(session.starting_with("exit"), ["3"], session)

    def test_5_the_same_version_again_and_a_repair(self):
        install_dir = self.install_dir
        args, _ = as_in_guide("installs", self.msi)
        again = MsiexecRun(self.prefix, self.folder, "again.log", *args)
        self.assertEqual(again.code, 0, again)
        self.assertEqual(len(self.uninstall_entries(self.prefix.registry())), 1)
        self.assert_installed(self.prefix, install_dir, self.msi)
        # A file lost, and one damaged: a repair puts both back. (The guide's repair, which
        # Windows and Wine both take: Wine's msiexec /fa does nothing.)
        os.unlink(self.prefix.unix(install_dir + "simulator\\probe.exe"))
        with open(self.prefix.unix(install_dir + "KELDOR_ESAOUSB_FP.dll"), "r+b") as file:
            file.write(b"damaged")
        args, _ = as_in_guide("repairs", self.msi)
        repaired = MsiexecRun(self.prefix, self.folder, "repair.log", *args)
        self.assertEqual(repaired.code, 0, repaired)
        self.assert_installed(self.prefix, install_dir, self.msi)
        self.assertEqual(len(self.uninstall_entries(self.prefix.registry())), 1)

    def test_6_removed(self):
        install_dir, menu = self.install_dir, self.menu
        args, log = as_in_guide("removes", self.msi)
        removed = MsiexecRun(self.prefix, self.folder, log or "remove.log", *args)
        self.assertEqual(removed.code, 0, removed)
        self.assertFalse(os.path.exists(self.prefix.unix(install_dir)))
        self.assertFalse(os.path.exists(self.prefix.unix(menu)))
        registry = self.prefix.registry()
        self.assertEqual(self.uninstall_entries(registry), {})
        # Nothing in the registry names the product any more. (The panel, which ran here,
        # keeps its settings in the profile of the user who ran it, as a program's own
        # file; UpgradeAndPlace, where only msiexec runs, compares the whole prefix.)
        self.assertEqual(traces(registry, Msi(self.msi)), [])


def traces(registry, msi):
    """The registry's keys and values that name the product: its name, its codes, its
    components' GUIDs (plain or packed as Windows Installer writes them)."""
    words = [PRODUCT.upper()]
    for guid in [msi.properties()["ProductCode"], msi.properties()["UpgradeCode"],
                 *[row["ComponentId"] for row in msi.table("Component")]]:
        words += [guid.strip("{}").upper(), packed_guid(guid)]
    found = []
    for key, name, data in registry.entries():
        text = " ".join([key, name or "", str(registry_text(data)) if data else ""]).upper()
        if any(word in text for word in words):
            found.append((key, name, data))
    return found


class UpgradeAndPlace(Steps):
    """An older version installed elsewhere (INSTALLDIR=...), a newer one over it (one copy
    left, the newer, where the older was), the older refused then, and the newer removed: the
    prefix's files and registry as they were before, and nothing written meanwhile outside
    the kit's folder, its Start-menu folder, its uninstall entry and Windows Installer's own
    record."""

    @classmethod
    def setUpClass(cls):
        cls.folder = cls.make_folder("upgrade")
        cls.newer = make_msi(cls.folder, ARGS.version)
        cls.older = make_msi(cls.folder, older_version(ARGS.version))
        cls.prefix = cls.make_prefix("upgrade")
        cls.before = None
        cls.places = None

    def assert_only_kit_places(self, files, registry, allowed_folders, code):
        before_files, before_registry = self.before
        added = sorted(files - before_files)
        outside = [path for path in added
                   if not any(path == folder or path.startswith(folder + os.sep)
                              for folder in allowed_folders)]
        self.assertEqual(outside, [], "files written outside the kit's places")
        changed = registry.entries() ^ before_registry.entries()
        allowed_keys = INSTALLER_KEYS + VOLATILE_KEYS + [UNINSTALL_KEYS + "\\" + code]
        self.assertEqual(sorted((e for e in changed if not under(e[0], allowed_keys)), key=str),
                         [], "registry written outside the uninstall entry and the installer's "
                         "record")

    def test_1_the_older_one_elsewhere(self):
        cls = type(self)
        cls.before = self.prefix.snapshot()
        # A folder of its own on C: (a deeper one would leave the folders above it, which
        # Windows Installer makes but does not remove).
        elsewhere = "C:\\Lab kit of the ESAO interface\\"
        # Given as the guide writes it: its folder without the closing backslash.
        args, _ = as_in_guide("installs in", self.older, INSTALLDIR=elsewhere.rstrip("\\"))
        installed = MsiexecRun(self.prefix, self.folder, "older.log", *args)
        self.assertEqual(installed.code, 0, installed)
        self.assert_installed(self.prefix, elsewhere, self.older)
        program_files = self.prefix.unix(installed.property("ProgramFilesFolder"))
        self.assertFalse(os.path.exists(os.path.join(program_files, PRODUCT)))
        menu = installed.property("ProgramMenuFolder") + PRODUCT + "\\"
        link = read_shortcut(os.path.join(self.prefix.unix(menu), "Panel (simulator).lnk"))
        self.assertEqual(link["target"], elsewhere + "simulator\\panel.exe")
        entries = self.uninstall_entries(self.prefix.registry())
        self.assertEqual([e["DisplayVersion"] for e in entries.values()],
                         [older_version(ARGS.version)])
        self.assertEqual([e["InstallLocation"] for e in entries.values()], [elsewhere])
        cls.places = {"elsewhere": elsewhere, "menu": menu,
                      "program files": installed.property("ProgramFilesFolder")}

    def test_2_the_newer_one_replaces_it(self):
        places = self.places
        args, _ = as_in_guide("installs", self.newer)
        installed = MsiexecRun(self.prefix, self.folder, "newer.log", *args)
        self.assertEqual(installed.code, 0, installed)
        # One copy, the newer, in the older one's place; nothing in Program Files.
        self.assert_installed(self.prefix, places["elsewhere"], self.newer)
        self.assertFalse(os.path.exists(self.prefix.unix(places["program files"] + PRODUCT)))
        files, registry = self.prefix.snapshot()
        entries = self.uninstall_entries(registry)
        self.assertEqual([(e["DisplayVersion"], e["InstallLocation"]) for e in entries.values()],
                         [(ARGS.version, places["elsewhere"])])
        self.assertEqual(sorted(os.listdir(self.prefix.unix(places["menu"]))),
                         ["Panel (simulator).lnk", "Panel.lnk", "User guide.lnk"])
        link = read_shortcut(os.path.join(self.prefix.unix(places["menu"]), "Panel.lnk"))
        self.assertEqual(link["target"], places["elsewhere"] + "panel.exe")
        code = Msi(self.newer).properties()["ProductCode"].upper()
        cached = os.path.join("windows", "Installer")
        self.assert_only_kit_places(
            files, registry,
            [os.path.relpath(self.prefix.unix(folder), self.prefix.drive_c)
             for folder in [places["elsewhere"], places["menu"]]] + [cached], code)
        # The older one's record is gone from Windows Installer's.
        older = Msi(self.older)
        self.assertEqual([e for e in traces(registry, older)
                          if packed_guid(older.properties()["ProductCode"]) in str(e)], [])

    def test_3_the_older_one_is_refused(self):
        places = self.places
        args, _ = as_in_guide("installs", self.older)
        refused = MsiexecRun(self.prefix, self.folder, "downgrade.log", *args)
        self.assertEqual(refused.code, ERROR_INSTALL_FAILURE, refused)
        # Refused by the launch condition that carries the message, before anything changed.
        self.assertTrue(refused.property("WIX_DOWNGRADE_DETECTED"), refused)
        ended = re.findall(r"(?m)^Action ended [^\n]*: (\w+)\. Return value (\d+)\.", refused.log)
        self.assertIn("LaunchConditions", [action for action, _ in ended], refused)
        after = [action for action, _ in ended][[a for a, _ in ended].index("LaunchConditions"):]
        self.assertEqual(set(after[1:]), {"INSTALL"}, refused)
        self.assertNotEqual(dict(ended)["LaunchConditions"], "1", refused)
        self.assert_installed(self.prefix, places["elsewhere"], self.newer)
        entries = self.uninstall_entries(self.prefix.registry())
        self.assertEqual([e["DisplayVersion"] for e in entries.values()], [ARGS.version])

    def test_4_removed_without_a_trace(self):
        args, log = as_in_guide("removes", self.newer)
        removed = MsiexecRun(self.prefix, self.folder, log or "remove.log", *args)
        self.assertEqual(removed.code, 0, removed)
        files, registry = self.prefix.snapshot()
        before_files, before_registry = self.before
        # Windows Installer's own folder for the packages it keeps (every Windows has one),
        # empty again.
        cached = os.path.join("windows", "Installer")
        self.assertEqual(sorted(files - before_files - {cached}), [])
        if cached in files - before_files:
            self.assertEqual(os.listdir(os.path.join(self.prefix.drive_c, cached)), [])
        self.assertEqual(sorted(before_files - files), [])
        # In the registry, no key or value added, changed or removed but the empty keys of
        # Windows Installer's own record, which every Windows has.
        changed = registry.entries() ^ before_registry.entries()
        left = [e for e in changed if not under(e[0], VOLATILE_KEYS)
                and not (e[1] is None and under(e[0], INSTALLER_KEYS)
                         and not registry.keys.get(e[0]) and e[0] not in before_registry.keys)]
        self.assertEqual(sorted(left, key=str), [])
        self.assertEqual(traces(registry, Msi(self.newer)), [])


def listed_names():
    """Tables' tests one by one; the stories whole, their steps in order."""
    loader = unittest.TestLoader()
    names = [f"Tables.{name}" for name in loader.getTestCaseNames(Tables)]
    return names + ["InstalledKit", "UpgradeAndPlace"]


def main():
    if "--list" in sys.argv:
        print("\n".join(listed_names()))
        return

    def take(args):
        global ARGS
        ARGS = args

    wine_runner.run_suite([Tables, InstalledKit, UpgradeAndPlace],
                          ["--build", "--cmake", "--cpack", "--wixl", "--msiinfo", "--version"],
                          take)


if __name__ == "__main__":
    main()
