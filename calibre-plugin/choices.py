# The plugin's conversion options: one row each, with the velisto-convert
# arguments every choice stands for. The command line (ebook-convert), the
# conversion dialog and the conversion itself all read these rows.


class Choice:
    def __init__(self, value, label, arguments):
        self.value = value          # the option's value in calibre
        self.label = label          # what the conversion dialog shows
        self.arguments = arguments  # what velisto-convert is given for it


class ChoiceOption:
    def __init__(self, name, label, help, choices):
        self.name = name
        self.label = label
        self.help = help
        self.choices = choices

    @property
    def default(self):
        return self.choices[0].value

    def arguments_for(self, value):
        for choice in self.choices:
            if choice.value == value:
                return choice.arguments
        return self.choices[0].arguments


CHOICE_OPTIONS = (
    ChoiceOption(
        'velisto_script', '&Chinese characters:',
        'Simplified or traditional Chinese characters in the converted book, '
        'mapped by words (OpenCC), or the characters as the book has them.',
        (Choice('simplified', 'Simplified', ['--set', 'CodePageOut=default']),
         Choice('traditional', 'Traditional', ['--set', 'CodePageOut=traditional']),
         Choice('taiwan', 'Traditional, Taiwan', ['--set', 'CodePageOut=taiwan']),
         Choice('hongkong', 'Traditional, Hong Kong', ['--set', 'CodePageOut=hongkong']),
         Choice('keep', 'As the book has them', ['--set', 'CodePageOut=keep']))),
    ChoiceOption(
        'velisto_cleanup', '&Clean-up:',
        'Velisto\'s clean-up of every chapter: "tidy" trims lines, keeps at '
        'most one blank line and indents every line with two full-width '
        'spaces; "compact" joins broken paragraphs and removes blank lines; '
        '"punctuation" turns half-width punctuation and straight quotes into '
        'full-width punctuation and curly Chinese quotes.',
        (Choice('none', 'None', []),
         Choice('tidy', 'Tidy', ['--fix-preset', 'tidy']),
         Choice('compact', 'Compact', ['--fix-preset', 'compact']),
         Choice('punctuation', 'Punctuation', ['--fix-preset', 'punctuation']))),
    ChoiceOption(
        'velisto_jar_encoding', 'Text encoding of old &JAR books:',
        'The code page of JAR books whose chapters are plain bytes rather than '
        'Unicode: "gbk" for books from mainland China, "big5" for books from '
        'Taiwan and Hong Kong.',
        (Choice('gbk', 'GBK', ['--set', 'AnsiCodePage=936']),
         Choice('big5', 'Big5', ['--set', 'AnsiCodePage=950']))),
)

PARTIAL_OPTION = 'velisto_partial'
PARTIAL_LABEL = 'Convert a &damaged book with the chapters it holds whole'
PARTIAL_HELP = (
    'A damaged book (a download cut short, a chapter missing from a JAR) is '
    'refused with the reason Velisto gives. With this option it is converted '
    'with every chapter it still holds whole, and the log says what it lacks.')

OPTION_NAMES = tuple(option.name for option in CHOICE_OPTIONS) + (PARTIAL_OPTION,)


def velisto_arguments(options):
    '''The velisto-convert arguments for calibre's option values.'''
    arguments = []
    for option in CHOICE_OPTIONS:
        arguments += option.arguments_for(getattr(options, option.name, option.default))
    return arguments
