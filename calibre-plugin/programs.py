# Finding Velisto's programs and running them for the plugin.
#
# The plugin does no reading of its own: velisto-info tells what a book
# holds and velisto-convert writes it as an EPUB or a comic archive. Every
# failure reaches the user as a VelistoError, one sentence that says what to
# do, never as a traceback.

import json
import os
import re
import shutil
import subprocess

# The first Velisto with velisto-info.
MINIMUM_VERSION = (0, 1, 0)

CUSTOMIZATION_HELP = (
    'The folder that holds velisto-info and velisto-convert. '
    'Leave it empty to find them on PATH.')


class VelistoError(Exception):
    '''A failure told to the user in one message.'''

    def __init__(self, message):
        Exception.__init__(self, message)
        self.message = message


def _version_text(version):
    return '.'.join(str(part) for part in version)


def find_program(name, folder):
    '''The path of one of Velisto's programs: in folder when one is given,
    else on PATH.'''
    if folder:
        path = os.path.join(os.path.expanduser(folder), name)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
        raise VelistoError(
            '%s is not in %s, the folder named in the customization of the '
            'Velisto Input plugin (Preferences, Plugins). Name the folder that '
            'holds it, or leave the customization empty to find it on PATH.'
            % (name, folder))
    path = shutil.which(name)
    if path:
        return path
    raise VelistoError(
        '%s was not found on PATH. Install Velisto %s or later, or name the '
        'folder that holds its programs in the customization of the Velisto '
        'Input plugin (Preferences, Plugins).'
        % (name, _version_text(MINIMUM_VERSION)))


_checked_versions = {}


def check_version(info):
    '''Refuses a velisto-info older than the plugin needs.'''
    if info in _checked_versions:
        return
    try:
        done = subprocess.run([info, '--version'], stdin=subprocess.DEVNULL,
                              capture_output=True, check=False)
    except OSError as e:
        raise VelistoError('%s could not be started: %s' % (info, e.strerror))
    match = re.match(rb'velisto-info (\d+)\.(\d+)\.(\d+)', done.stdout)
    if done.returncode != 0 or not match:
        raise VelistoError(
            '%s does not tell its version: it is not Velisto %s or later.'
            % (info, _version_text(MINIMUM_VERSION)))
    version = tuple(int(part) for part in match.groups())
    if version < MINIMUM_VERSION:
        raise VelistoError(
            'Velisto %s (%s) is too old for this plugin, which needs Velisto '
            '%s or later.' % (_version_text(version), info,
                              _version_text(MINIMUM_VERSION)))
    _checked_versions[info] = version


class Programs:
    '''Velisto's programs, found once per use.'''

    def __init__(self, folder):
        self.info = find_program('velisto-info', folder)
        check_version(self.info)
        self.convert = find_program('velisto-convert', folder)

    def describe(self, book, cover_file=None):
        '''What velisto-info tells of the book: its JSON object, and the
        cover's bytes (None without one) when cover_file is given.'''
        args = [self.info]
        if cover_file:
            args += ['--cover', cover_file]
        done = subprocess.run(args + ['--', book], stdin=subprocess.DEVNULL,
                              capture_output=True, check=False)
        lines = done.stdout.decode('utf-8', 'surrogateescape').splitlines()
        if not lines:
            raise VelistoError('velisto-info failed on %s: %s' % (
                os.path.basename(book), _last_line(done.stderr)))
        facts = json.loads(lines[0])
        cover = None
        if cover_file and facts.get('cover') and os.path.exists(cover_file):
            with open(cover_file, 'rb') as f:
                cover = f.read()
        return facts, cover

    def convert_book(self, book, folder, settings, keep_partial=False):
        '''Converts the book into folder with the velisto-convert arguments
        settings: the path of the EPUB or comic archive made, and what the
        book lacks (None for a whole book). A book that is not converted
        raises VelistoError with Velisto's reason; so does a damaged one,
        unless keep_partial.'''
        report = os.path.join(folder, 'report.jsonl')
        out = os.path.join(folder, 'out')
        # The JAR's folder is the user's library: no descriptor goes there.
        args = [self.convert, '-q', '--no-config', '--no-jad'] + settings
        if not keep_partial:
            args.append('--no-partial')
        args += ['-o', out, '--report', report, '--', os.path.abspath(book)]
        done = subprocess.run(args, stdin=subprocess.DEVNULL, cwd=folder,
                              capture_output=True, check=False)
        entry = None
        if os.path.exists(report):
            with open(report, 'rb') as f:
                lines = f.read().decode('utf-8', 'surrogateescape').splitlines()
            if lines:
                entry = json.loads(lines[0])
        if entry is None:
            raise VelistoError('velisto-convert failed: %s' % _last_line(done.stderr))
        whole = entry['status'] == 'converted'
        if not (whole or entry['status'] == 'partial') or not entry.get('output'):
            raise VelistoError('%s: %s' % (os.path.basename(book),
                                           entry.get('reason') or entry['status']))
        return os.path.join(folder, entry['output']), None if whole else entry.get('reason')


def _last_line(stderr):
    lines = stderr.decode('utf-8', 'replace').strip().splitlines()
    return lines[-1] if lines else 'no reason given'
