#!/usr/bin/env python3
'''The calibre plugin in calibre's own commands: calibre-customize installs
it, ebook-convert converts UMD and JAR books with it, ebook-meta and
calibredb add read their metadata through it, and its failures are calibre's
errors with Velisto's reasons. Each group of cases has a calibre
configuration folder (CALIBRE_CONFIG_DIRECTORY) and library of its own.

Usage: calibre_plugin_test.py --plugin ZIP --programs FOLDER --books FOLDER
       --samples FOLDER [unittest arguments, such as a group's name]

The books and books.json, what each should give, come from
make-calibre-books. Without calibre the cases are skipped: exit status 77.
'''

import argparse
import json
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

SKIPPED = 77
CALIBRE_COMMANDS = ('calibre-customize', 'calibre-debug', 'calibredb', 'ebook-convert',
                    'ebook-meta')
PLUGIN_NAME = 'Velisto Input'
FAILED = 'Velisto could not convert this book'

ARGS = None

# Prints a converted book's table of contents, titles in order, as JSON.
TOC_SCRIPT = '''
import json, sys
from calibre.ebooks.oeb.polish.container import get_container
from calibre.ebooks.oeb.polish.toc import get_toc
toc = get_toc(get_container(sys.argv[-1], tweak_mode=True))
print(json.dumps([node.title for node in toc.iterdescendants()]))
'''

# Builds the plugin's page of the conversion dialog as calibre does and
# prints the option values it holds: its defaults, then after the values
# given are set in it.
WIDGET_SCRIPT = '''
import json, sys
from calibre.gui2 import Application
from calibre.customize.ui import plugin_for_input_format
app = Application([])
plugin = plugin_for_input_format('umd')
options = {o.option.name: o for o in plugin.options}
widget = plugin.gui_configuration_widget(
    None, lambda name: options.get(name), lambda name: options[name].help, None)
before = dict(widget.commit_options())
widget.apply_recommendations(json.loads(sys.argv[-1]))
print(json.dumps({'title': widget.TITLE, 'defaults': before,
                  'set': dict(widget.commit_options())}))
'''


def book(name):
    return os.path.join(ARGS.books, name)


def manifest():
    with open(book('books.json'), encoding='utf-8') as f:
        return {entry['file']: entry for entry in json.load(f)}


class CalibreCase(unittest.TestCase):
    '''A calibre configuration of the group's own, with the plugin installed,
    and Velisto's programs on PATH.'''

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='velisto-calibre-')
        cls.env = cls.environment(cls.folder, ARGS.programs)
        cls.installed = cls.run_in(cls.env, 'calibre-customize', '-a', ARGS.plugin)
        cls.books = manifest()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    @staticmethod
    def environment(folder, programs):
        env = dict(os.environ)
        env.update({
            'CALIBRE_CONFIG_DIRECTORY': os.path.join(folder, 'config'),
            'CALIBRE_CACHE_DIRECTORY': os.path.join(folder, 'cache'),
            'QT_QPA_PLATFORM': 'offscreen',
            'LC_ALL': 'C.UTF-8',
        })
        path = [p for p in env.get('PATH', '').split(os.pathsep)
                if p and not os.path.exists(os.path.join(p, 'velisto-info'))]
        env['PATH'] = os.pathsep.join(([programs] if programs else []) + path)
        return env

    @staticmethod
    def run_in(env, *args):
        return subprocess.run(args, env=env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, check=False)

    def run_calibre(self, *args):
        return self.run_in(self.env, *args)

    def path(self, name):
        return os.path.join(self.folder, name)

    def convert(self, source, target, *options):
        '''ebook-convert, which must succeed; the output's path.'''
        out = self.path(target)
        done = self.run_calibre('ebook-convert', source, out, *options)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr[-2000:])
        return out

    def toc(self, path):
        script = self.path('toc.py')
        with open(script, 'w') as f:
            f.write(TOC_SCRIPT)
        done = self.run_calibre('calibre-debug', '-e', script, path)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout.strip().splitlines()[-1])

    def meta(self, path, *options):
        '''ebook-meta's fields ("Title", "Author(s)", ...).'''
        done = self.run_calibre('ebook-meta', path, *options)
        self.assertEqual(done.returncode, 0, done.stderr)
        fields = {}
        for line in done.stdout.splitlines():
            name, colon, value = line.partition(':')
            if colon:
                fields[name.strip()] = value.strip()
        return fields, done

    def text_of(self, epub):
        with zipfile.ZipFile(epub) as zf:
            return ''.join(zf.read(n).decode('utf-8') for n in zf.namelist()
                           if n.endswith(('.html', '.xhtml')))

    def info(self, path):
        done = subprocess.run([os.path.join(ARGS.programs, 'velisto-info'), path],
                              capture_output=True, text=True, check=False)
        return json.loads(done.stdout)

    def assertConvertedBook(self, out, expected):
        self.assertEqual(self.toc(out), expected['chapters'])
        fields, _ = self.meta(out)
        self.assertEqual(fields['Title'], expected['title'])
        self.assertEqual(fields['Author(s)'], expected['author'] or 'Unknown')
        if expected['cover']:
            cover = self.path(os.path.basename(out) + '.cover')
            self.meta(out, '--get-cover=' + cover)
            self.assertGreater(os.path.getsize(cover), 0, 'no cover in ' + out)
            if out.endswith('.epub'):
                self.assertOneCoverPage(out)

    def assertOneCoverPage(self, epub):
        '''The book's first page shows the cover, and no other does: calibre
        took Velisto's cover page instead of adding its own.'''
        with zipfile.ZipFile(epub) as zf:
            container = ElementTree.fromstring(zf.read('META-INF/container.xml'))
            opf = container.find('.//{*}rootfile').get('full-path')
            package = ElementTree.fromstring(zf.read(opf))
            hrefs = {item.get('id'): posixpath.join(posixpath.dirname(opf), item.get('href'))
                     for item in package.findall('.//{*}item')}
            spine = [hrefs[ref.get('idref')] for ref in package.findall('.//{*}itemref')]
            shown = [name for name in spine
                     if re.search(rb'images/cover\.\w+"', zf.read(name))]
        self.assertEqual(shown, spine[:1], spine)


class InstallTest(CalibreCase):

    def test_calibre_customize_installs_the_built_plugin(self):
        self.assertEqual(self.installed.returncode, 0, self.installed.stderr)
        listing = self.run_calibre('calibre-customize', '-l').stdout
        self.assertIn(PLUGIN_NAME, listing)

    def test_ebook_convert_offers_the_options(self):
        done = self.run_calibre('ebook-convert', book('novel.umd'), self.path('x.epub'), '-h')
        for option in ('--velisto-script', '--velisto-cleanup', '--velisto-jar-encoding',
                       '--velisto-partial'):
            self.assertIn(option, done.stdout)

    def test_conversion_dialog_page_holds_the_options(self):
        script = self.path('widget.py')
        with open(script, 'w') as f:
            f.write(WIDGET_SCRIPT)
        wanted = {'velisto_script': 'traditional', 'velisto_cleanup': 'tidy',
                  'velisto_jar_encoding': 'big5', 'velisto_partial': True}
        done = self.run_calibre('calibre-debug', '-e', script, json.dumps(wanted))
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        page = json.loads(done.stdout.strip().splitlines()[-1])
        self.assertEqual(page['defaults'], {'velisto_script': 'simplified',
                                            'velisto_cleanup': 'none',
                                            'velisto_jar_encoding': 'gbk',
                                            'velisto_partial': False})
        self.assertEqual(page['set'], wanted)


class ConversionTest(CalibreCase):

    def test_umd_to_epub_keeps_chapters_cover_title_and_author(self):
        expected = self.books['novel.umd']
        out = self.convert(book('novel.umd'), 'novel.epub')
        self.assertConvertedBook(out, expected)
        fields, _ = self.meta(out)
        self.assertEqual(fields['Publisher'], expected['publisher'])
        self.assertIn(expected['text'], self.text_of(out))

    def test_jar_to_azw3_for_every_layout(self):
        for model in range(9):
            name = 'songs-%d.jar' % model
            with self.subTest(name):
                out = self.convert(book(name), 'songs-%d.azw3' % model)
                self.assertConvertedBook(out, self.books[name])

    def test_traditional_book_simplified_or_traditional(self):
        expected = self.books['traditional.umd']
        simplified = self.convert(book('traditional.umd'), 'simplified.epub')
        self.assertIn(expected['simplified'], self.text_of(simplified))
        # The title is mapped as the chapters are.
        self.assertConvertedBook(simplified, dict(expected, title=expected['simplified_title']))
        traditional = self.convert(book('traditional.umd'), 'traditional.epub',
                                   '--velisto-script', 'traditional')
        self.assertIn(expected['text'], self.text_of(traditional))
        self.assertConvertedBook(traditional, expected)
        kept = self.convert(book('traditional.umd'), 'kept.epub', '--velisto-script', 'keep')
        self.assertIn(expected['text'], self.text_of(kept))

    def test_cleanup_preset_applies(self):
        expected = self.books['punctuation.umd']
        out = self.convert(book('punctuation.umd'), 'cleaned.epub',
                           '--velisto-cleanup', 'punctuation')
        self.assertIn(expected['cleaned'], self.text_of(out))
        plain = self.convert(book('punctuation.umd'), 'plain.epub')
        self.assertNotIn(expected['cleaned'], self.text_of(plain))

    def test_big5_jar_book_read_in_its_encoding(self):
        expected = self.books['big5.jar']
        out = self.convert(book('big5.jar'), 'big5.epub', '--velisto-jar-encoding', 'big5')
        self.assertIn(expected['big5_text'], self.text_of(out))
        self.assertConvertedBook(out, expected)

    def test_no_descriptor_beside_a_jar(self):
        source = self.path('copy.jar')
        shutil.copyfile(book('songs-0.jar'), source)
        self.convert(source, 'copy.epub')
        self.assertFalse(os.path.exists(self.path('copy.jad')))


class PicturesTest(CalibreCase):

    def pages(self, epub):
        with zipfile.ZipFile(epub) as zf:
            return [n for n in zf.namelist()
                    if n.lower().endswith(('.jpg', '.jpeg', '.png', '.gif'))]

    def assertPictureBook(self, out, expected):
        fields, _ = self.meta(out)
        self.assertEqual(fields['Title'], expected['title'])
        self.assertEqual(fields['Author(s)'], expected['author'])
        self.assertEqual(fields['Languages'], 'zho')

    def test_picture_book_through_the_fixed_layout_epub(self):
        expected = self.books['comic.umd']
        out = self.convert(book('comic.umd'), 'comic.epub')
        self.assertPictureBook(out, expected)
        # Every picture, and the cover.
        self.assertEqual(len(self.pages(out)), expected['pictures'] + 1)
        self.assertOneCoverPage(out)

    def test_picture_book_through_the_comic_archive(self):
        # BMP pages, which calibre's comic input takes as PNG; damaged pages,
        # which it is not given.
        for name, left_out in (('bmp-comic.umd', []),
                               ('cut-bmp-comic.umd', ['0002.bmp', '0003.jpg'])):
            with self.subTest(name):
                expected = self.books[name]
                out = self.path(name + '.epub')
                done = self.run_calibre('ebook-convert', book(name), out)
                self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr[-2000:])
                self.assertPictureBook(out, expected)
                pages = [p for p in self.pages(out)
                         if not os.path.basename(p).startswith('cover')]
                self.assertEqual(len(pages), expected['pictures'], pages)
                for page in left_out:
                    self.assertIn('%s: page %s left out: it is damaged' % (name, page),
                                  done.stdout)


class MetadataTest(CalibreCase):

    def test_ebook_meta_prints_title_and_author(self):
        # A damaged book's header still names it.
        for name, expected in self.books.items():
            if 'reason' in expected:
                continue
            with self.subTest(name):
                fields, _ = self.meta(book(name))
                self.assertEqual(fields['Title'], expected['title'])
                self.assertEqual(fields['Author(s)'], expected['author'] or 'Unknown')
                if expected.get('publisher'):
                    self.assertEqual(fields['Publisher'], expected['publisher'])
                if expected.get('kind'):
                    self.assertEqual(fields['Tags'], expected['kind'])
                if expected.get('published'):
                    # The day as the book gives it, in any time zone.
                    self.assertEqual(fields['Published'].partition('T')[0],
                                     expected['published'])

    def test_calibredb_add_fills_title_author_and_cover(self):
        library = self.path('library')
        names = [n for n, e in sorted(self.books.items())
                 if 'reason' not in e and not e.get('damaged')]
        done = self.run_calibre('calibredb', '--library-path', library, 'add', '--duplicates',
                                *[book(n) for n in names])
        self.assertEqual(done.returncode, 0, done.stderr)
        listed = self.run_calibre('calibredb', '--library-path', library, 'list',
                                  '--for-machine', '-f', 'title,authors,cover,formats,pubdate')
        self.assertEqual(listed.returncode, 0, listed.stderr)
        listing = json.loads(listed.stdout)
        # Several books share a title: the records are compared as a whole.
        records = sorted((os.path.splitext(r['formats'][0])[1], r['title'], r['authors'],
                          bool(r.get('cover'))) for r in listing)
        wanted = sorted((os.path.splitext(n)[1], self.books[n]['title'],
                         self.books[n]['author'] or 'Unknown', self.books[n]['cover'])
                        for n in names)
        self.assertEqual(records, wanted)
        published = {r['title']: r['pubdate'].partition('T')[0] for r in listing}
        for name in names:
            if self.books[name].get('published'):
                self.assertEqual(published[self.books[name]['title']],
                                 self.books[name]['published'])


class ErrorsTest(CalibreCase):

    def assertCalibreError(self, done, *reasons):
        output = done.stdout + done.stderr
        self.assertNotEqual(done.returncode, 0, output[-2000:])
        self.assertIn(FAILED, output)
        for reason in reasons:
            self.assertIn(reason, output)
        self.assertNotIn('Traceback', output)

    def test_non_book_jar_gives_velistos_reason(self):
        done = self.run_calibre('ebook-convert', book('game.jar'), self.path('game.epub'))
        self.assertCalibreError(done, 'game.jar: ' + self.books['game.jar']['reason'])

    def test_damaged_book_refused_unless_asked_for(self):
        expected = self.books['damaged.umd']
        done = self.run_calibre('ebook-convert', book('damaged.umd'), self.path('d.epub'))
        self.assertCalibreError(done, 'damaged.umd: damaged:')
        out = self.convert(book('damaged.umd'), 'partial.epub', '--velisto-partial')
        chapters = self.toc(out)
        self.assertTrue(chapters)
        self.assertEqual(chapters, expected['chapters'][:len(chapters)])

    def test_picture_book_of_damaged_pages_gives_the_reason(self):
        for name in sorted(n for n, e in self.books.items() if e.get('unreadable')):
            with self.subTest(name):
                done = self.run_calibre('ebook-convert', book(name), self.path(name + '.epub'))
                self.assertCalibreError(done, name + ': every page of this picture book '
                                        'is damaged, no picture calibre can open')

    def test_non_book_metadata_named_after_its_file_with_the_reason(self):
        fields, done = self.meta(book('game.jar'))
        self.assertEqual(fields['Title'], 'game')
        self.assertIn('game.jar: ' + self.books['game.jar']['reason'], done.stderr)
        self.assertNotIn('Traceback', done.stderr)

    def test_missing_velisto_is_a_clear_error(self):
        env = self.environment(self.folder, None)
        done = self.run_in(env, 'ebook-convert', book('novel.umd'), self.path('none.epub'))
        self.assertCalibreError(done, 'velisto-info was not found on PATH')
        meta = self.run_in(env, 'ebook-meta', book('novel.umd'))
        self.assertIn('velisto-info was not found on PATH', meta.stderr)
        self.assertNotIn('Traceback', meta.stderr)

    def customized(self, folder):
        '''A configuration of its own whose plugin looks in folder only.'''
        env = self.environment(tempfile.mkdtemp(dir=self.folder), None)
        self.assertEqual(self.run_in(env, 'calibre-customize', '-a', ARGS.plugin).returncode, 0)
        done = self.run_in(env, 'calibre-customize', '--customize-plugin',
                           PLUGIN_NAME + ',' + folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        return env

    def test_programs_in_the_customized_folder(self):
        env = self.customized(ARGS.programs)
        done = self.run_in(env, 'ebook-convert', book('novel.umd'), self.path('custom.epub'))
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        wrong = self.customized(self.path('nowhere'))
        done = self.run_in(wrong, 'ebook-convert', book('novel.umd'), self.path('x.epub'))
        self.assertCalibreError(done, 'velisto-info is not in ' + self.path('nowhere'))

    def test_too_old_velisto_is_a_clear_error(self):
        old = self.path('old-velisto')
        os.makedirs(old, exist_ok=True)
        for program in ('velisto-info', 'velisto-convert'):
            with open(os.path.join(old, program), 'w') as f:
                f.write('#!/bin/sh\necho "%s 0.0.9"\n' % program)
            os.chmod(os.path.join(old, program), 0o755)
        env = self.customized(old)
        done = self.run_in(env, 'ebook-convert', book('novel.umd'), self.path('old.epub'))
        self.assertCalibreError(done, 'Velisto 0.0.9', 'too old')


class SamplesTest(CalibreCase):

    def test_every_sample_book_converts_with_its_chapters(self):
        for name in sorted(os.listdir(ARGS.samples)):
            if not name.endswith(('.umd', '.jar')):
                continue
            with self.subTest(name):
                facts = self.info(os.path.join(ARGS.samples, name))
                source = self.path(name)
                shutil.copyfile(os.path.join(ARGS.samples, name), source)
                out = self.convert(source, name + '.epub')
                self.assertEqual(len(self.toc(out)), facts['chapters'])
                fields, _ = self.meta(out)
                self.assertEqual(fields['Title'], facts['title'])
                self.assertEqual(fields['Author(s)'], facts['author'] or 'Unknown')


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ('--plugin', '--programs', '--books', '--samples'):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    missing = [c for c in CALIBRE_COMMANDS if shutil.which(c) is None]
    if missing:
        print('calibre is not installed (no %s): the calibre plugin is not tested; '
              'scripts/install-deps installs it' % ', '.join(missing))
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
