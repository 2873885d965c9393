# The Velisto Input plugin: UMD and J2ME JAR e-books in calibre.
#
# One plugin class does both of calibre's jobs for the two formats, as
# calibre finds its input-format plugins and its metadata readers by their
# classes: reading a book's metadata (velisto-info) and converting it
# (velisto-convert writes an EPUB, a fixed-layout EPUB or a comic archive,
# which calibre's own EPUB or comic input then takes). A plugin ZIP holds
# one plugin, so it cannot be two.

import datetime
import os
import re
import shutil
import sys

from calibre.customize import MetadataReaderPlugin
from calibre.customize.conversion import InputFormatPlugin, OptionRecommendation

from calibre_plugins.velisto.choices import (
    CHOICE_OPTIONS, PARTIAL_HELP, PARTIAL_OPTION, velisto_arguments)
from calibre_plugins.velisto.programs import (
    CUSTOMIZATION_HELP, Programs, VelistoError)

# Picture types velisto-info names, as calibre names cover data. calibre
# keeps a BMP cover too (as a JPEG), though Velisto's EPUB leaves it out.
COVER_TYPES = {'jpeg': 'jpg', 'png': 'png', 'gif': 'gif', 'bmp': 'bmp'}

# The language of every book Velisto reads, as calibre names languages.
LANGUAGE = 'zho'

FAILED = 'Velisto could not convert this book'


def _tell(message):
    '''One line on standard error, where calibre's commands show problems.'''
    print('Velisto Input: ' + message, file=sys.stderr)


def _book_path(stream, file_type, folder):
    '''The book's file: the stream's own when it has one of the format's
    extension (velisto-info and velisto-convert choose the reader by it),
    else a copy in folder.'''
    name = getattr(stream, 'name', None)
    if isinstance(name, str) and os.path.isfile(name) and \
            name.lower().endswith('.' + file_type):
        return os.path.abspath(name)
    stem = os.path.splitext(os.path.basename(name))[0] if isinstance(name, str) else ''
    path = os.path.join(folder, (stem or 'book') + '.' + file_type)
    stream.seek(0)
    with open(path, 'wb') as f:
        shutil.copyfileobj(stream, f)
    return path


# A date as velisto-info gives it: the year, then the month and the day when
# the book has them ("1791", "1791-12", "1791-12-1").
_DATE = re.compile(r'(\d{4})(?:-(\d{1,2})(?:-(\d{1,2}))?)?', re.ASCII)


def _date(text):
    '''The book's date as calibre keeps a date alone: noon UTC of that day
    (the first of the month or year the book leaves out), which is the same
    day in every time zone. None for a date that is not one, which Velisto's
    EPUB leaves out too.'''
    match = _DATE.fullmatch(text.strip(' \t\r\n'))
    if not match or int(match[1]) == 0:
        return None
    year, month, day = (int(part) if part else 1 for part in match.groups())
    try:
        return datetime.datetime(year, month, day, 12, tzinfo=datetime.timezone.utc)
    except ValueError:
        return None


def _shown_cover(facts, cover):
    '''calibre's cover data for the book's cover, or None for a cover that
    is no picture: one whose header velisto-info reads no size from (a
    picture's first bytes and nothing of one after them), or that calibre's
    image library does not open.'''
    from calibre.utils.img import NotImage, image_from_data
    described = facts.get('cover') or {}
    kind = COVER_TYPES.get(described.get('type'))
    if not cover or not kind or not described.get('width') or not described.get('height'):
        return None
    try:
        image_from_data(cover)
    except NotImage:
        return None
    return kind, cover


def metadata_from_facts(facts, cover):
    '''calibre's metadata for velisto-info's JSON object.'''
    from calibre.ebooks.metadata.book.base import Metadata
    author = facts.get('author')
    mi = Metadata(facts.get('title'), [author] if author else None)
    if facts.get('publisher'):
        mi.publisher = facts['publisher']
    if facts.get('date'):
        pubdate = _date(facts['date'])
        if pubdate is not None:
            mi.pubdate = pubdate
    if facts.get('kind'):
        mi.tags = [facts['kind']]
    if facts.get('layout'):
        mi.languages = [LANGUAGE]
    cover_data = _shown_cover(facts, cover)
    if cover_data:
        mi.cover_data = cover_data
    return mi


class VelistoInput(InputFormatPlugin, MetadataReaderPlugin):

    name = 'Velisto Input'
    description = ('Reads UMD and J2ME JAR e-books (Chinese mobile e-books, '
                   'text and picture books) through Velisto: their chapters, '
                   'cover and metadata')
    author = 'The Velisto authors'
    version = (@PROJECT_VERSION_MAJOR@, @PROJECT_VERSION_MINOR@, @PROJECT_VERSION_PATCH@)
    minimum_calibre_version = (5, 0, 0)
    supported_platforms = ['linux']
    file_types = {'umd', 'jar'}
    commit_name = 'velisto_input'

    # As calibre's EPUB input: Velisto's chapters are one document each.
    recommendations = {('page_breaks_before', '/', OptionRecommendation.MED)}
    options = {
        OptionRecommendation(name=option.name, recommended_value=option.default,
                             choices=[choice.value for choice in option.choices],
                             help=option.help)
        for option in CHOICE_OPTIONS
    } | {
        OptionRecommendation(name=PARTIAL_OPTION, recommended_value=False,
                             help=PARTIAL_HELP),
    }

    def __init__(self, *args):
        InputFormatPlugin.__init__(self, *args)
        self.quick = False
        self._delegate = None  # the input plugin that takes Velisto's output
        self._facts = None

    def customization_help(self, gui=False):
        return CUSTOMIZATION_HELP

    def _programs(self):
        from calibre.customize.ui import plugin_customization
        return Programs((plugin_customization(self) or '').strip())

    # Metadata {{{

    def get_metadata(self, stream, file_type):
        from calibre.ebooks.metadata.book.base import Metadata
        from calibre.ptempfile import TemporaryDirectory
        with TemporaryDirectory('_velisto_info') as folder:
            try:
                book = _book_path(stream, file_type, folder)
                facts, cover = self._programs().describe(
                    book, os.path.join(folder, 'cover'))
            except VelistoError as e:
                # calibre then names the book after its file.
                _tell(e.message)
                return Metadata(None, None)
        if facts.get('reason'):
            _tell('%s: %s' % (os.path.basename(book), facts['reason']))
        return metadata_from_facts(facts, cover)

    # }}}

    # Conversion {{{

    def convert(self, stream, options, file_ext, log, accelerators):
        from calibre.customize.ui import plugin_for_input_format
        from calibre.ebooks.conversion import ConversionUserFeedBack
        from calibre.ptempfile import TemporaryDirectory
        self._delegate = self._facts = None
        self.is_image_collection = False
        with TemporaryDirectory('_velisto') as folder:
            try:
                programs = self._programs()
                book = _book_path(stream, file_ext, folder)
                made, lacks = programs.convert_book(
                    book, folder, velisto_arguments(options) +
                    ['--set', 'OutputFormat=1', '--set', 'PictureBooks=1'],
                    keep_partial=getattr(options, PARTIAL_OPTION, False))
                comic = made.lower().endswith('.cbz')
                if comic:
                    # calibre names a comic after its file: the book's own
                    # metadata is set on it afterwards.
                    self._facts, _ = programs.describe(book)
            except VelistoError as e:
                raise ConversionUserFeedBack(FAILED, e.message, level='error')
            if lacks:
                log.warn('Velisto Input: %s: %s' % (os.path.basename(book), lacks))
            log('Velisto Input: %s made %s' % (os.path.basename(book),
                                              os.path.basename(made)))
            if comic:
                return self._convert_comic(made, book, folder, options, log, accelerators)
            epub = os.path.join(folder, os.path.basename(made))
            _mark_cover_page(made, epub)
            self._delegate = plugin_for_input_format('epub')
            with open(epub, 'rb') as f:
                return self._run_delegate(f, options, 'epub', log, accelerators)

    def _convert_comic(self, made, book, folder, options, log, accelerators):
        '''A picture book that only a comic archive keeps (BMP or damaged
        pages), as calibre's comic input takes it.'''
        from calibre.customize.ui import plugin_for_input_format
        from calibre.ebooks.conversion import ConversionUserFeedBack
        comic = os.path.join(folder, 'pages.cbz')
        kept, left_out = _readable_comic(made, comic)
        name = os.path.basename(book)
        for page in left_out:
            log.warn('Velisto Input: %s: page %s left out: it is damaged, no picture '
                     'calibre can open' % (name, page))
        if not kept:
            raise ConversionUserFeedBack(
                FAILED, '%s: every page of this picture book is damaged, no picture '
                'calibre can open' % name, level='error')
        self._delegate = plugin_for_input_format('cbz')
        self.is_image_collection = True
        for recommendation in self._delegate.options:
            if not hasattr(options, recommendation.option.name):
                setattr(options, recommendation.option.name,
                        recommendation.recommended_value)
        with open(comic, 'rb') as cbz:
            return self._run_delegate(cbz, options, 'cbz', log, accelerators)

    def _run_delegate(self, stream, options, file_ext, log, accelerators):
        delegate = self._delegate
        for_viewer, delegate.for_viewer = delegate.for_viewer, self.for_viewer
        delegate.report_progress = self.report_progress
        try:
            return delegate.convert(stream, options, file_ext, log, accelerators)
        finally:
            delegate.for_viewer = for_viewer

    def postprocess_book(self, oeb, opts, log):
        if self._delegate is None:
            return
        self._delegate.postprocess_book(oeb, opts, log)
        if self.is_image_collection and self._facts:
            _set_book_metadata(oeb, self._facts)

    def specialize(self, oeb, opts, log, output_fmt):
        if self._delegate is not None:
            self._delegate.specialize(oeb, opts, log, output_fmt)

    def get_images(self):
        return self._delegate.get_images()

    @property
    def removed_items_to_ignore(self):
        return getattr(self._delegate, 'removed_items_to_ignore', ())

    @property
    def encrypted_fonts(self):
        return getattr(self._delegate, 'encrypted_fonts', [])

    def gui_configuration_widget(self, parent, get_option_by_name,
                                 get_option_help, db, book_id=None):
        from calibre_plugins.velisto.velisto_input import PluginWidget
        return PluginWidget(parent, get_option_by_name, get_option_help, db, book_id)

    # }}}


# The entries of Velisto's comic archive that are pages, by their extension.
PAGE_EXTENSIONS = ('.jpg', '.jpeg', '.png', '.gif', '.bmp')


def _readable_comic(source, target):
    '''The comic archive at source with the pages calibre's image library
    opens, each BMP page as a PNG (calibre's comic input takes no BMP): the
    number of pages kept, and the names of those left out.'''
    import zipfile
    from calibre.utils.img import NotImage, image_from_data, image_to_data
    kept, left_out = 0, []
    with zipfile.ZipFile(source) as zin, \
            zipfile.ZipFile(target, 'w', zipfile.ZIP_STORED) as zout:
        for entry in zin.infolist():
            data = zin.read(entry)
            name = entry.filename
            stem, extension = os.path.splitext(name)
            if extension.lower() in PAGE_EXTENSIONS:
                try:
                    image = image_from_data(data)
                except NotImage:
                    left_out.append(name)
                    continue
                kept += 1
                if extension.lower() == '.bmp':
                    data = image_to_data(image, fmt='PNG')
                    name = stem + '.png'
            zout.writestr(name, data)
    return kept, left_out


# calibre's mark of a book's own title page, and the prefix that names it.
TITLE_PAGE = 'calibre:title-page'
CALIBRE_PREFIX = 'calibre: https://calibre-ebook.com'


def _mark_cover_page(source, target):
    '''The EPUB at source with its cover page (the first document of a book
    with a cover picture) marked as calibre marks a book's title page, so that
    calibre keeps it as the book's cover page instead of adding a second one
    before it.'''
    import zipfile
    from lxml import etree
    from calibre.utils.xml_parse import safe_xml_fromstring
    OPF = '{http://www.idpf.org/2007/opf}'
    with zipfile.ZipFile(source) as zin:
        container = safe_xml_fromstring(zin.read('META-INF/container.xml'))
        opf_name = container.xpath('//*[local-name()="rootfile"]/@full-path')[0]
        package = safe_xml_fromstring(zin.read(opf_name))
        items = {item.get('id'): item for item in package.iter(OPF + 'item')}
        first = next(package.iter(OPF + 'itemref'), None)
        has_cover = any('cover-image' in (item.get('properties') or '').split()
                        for item in items.values())
        page = items.get(first.get('idref')) if first is not None and has_cover else None
        if page is not None:
            page.set('properties', ' '.join(
                (page.get('properties') or '').split() + [TITLE_PAGE]))
            package.set('prefix', ' '.join(
                (package.get('prefix') or '').split() + [CALIBRE_PREFIX]))
        with zipfile.ZipFile(target, 'w') as zout:
            for entry in zin.infolist():
                data = zin.read(entry)
                if entry.filename == opf_name and page is not None:
                    data = etree.tostring(package, encoding='utf-8', xml_declaration=True)
                zout.writestr(entry, data)


def _set_book_metadata(oeb, facts):
    '''The book's title and author on a comic, which calibre names after its
    file.'''
    metadata = oeb.metadata
    if facts.get('title'):
        metadata.clear('title')
        metadata.add('title', facts['title'])
    if facts.get('author'):
        metadata.clear('creator')
        metadata.add('creator', facts['author'], attrib={'role': 'aut'})
    if facts.get('publisher'):
        metadata.clear('publisher')
        metadata.add('publisher', facts['publisher'])
    metadata.clear('language')
    metadata.add('language', LANGUAGE)
