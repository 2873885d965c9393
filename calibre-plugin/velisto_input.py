# The plugin's page in calibre's conversion dialog. calibre finds it by the
# plugin's name ("Velisto Input": this module, velisto_input).

try:
    from qt.core import QCheckBox, QComboBox, QFormLayout
except ImportError:  # calibre before its qt shim (5.x): PyQt5 itself
    from PyQt5.Qt import QCheckBox, QComboBox, QFormLayout

from calibre.gui2.convert import Widget

from calibre_plugins.velisto.choices import (
    CHOICE_OPTIONS, OPTION_NAMES, PARTIAL_LABEL, PARTIAL_OPTION)

# What Widget's own get_value_handler gives for a control it should read.
_NOT_HANDLED = 'this is a dummy return value, xcswx1avcx4x'


class PluginWidget(Widget):

    TITLE = 'UMD and JAR input'
    HELP = 'Options of Velisto, which reads UMD and JAR e-books'
    COMMIT_NAME = 'velisto_input'
    ICON = 'mimetypes/txt.png'

    def __init__(self, parent, get_option, get_help, db=None, book_id=None):
        Widget.__init__(self, parent, OPTION_NAMES)
        self.initialize_options(get_option, get_help, db, book_id)

    def setupUi(self, form):
        layout = QFormLayout(form)
        for option in CHOICE_OPTIONS:
            box = QComboBox(form)
            for choice in option.choices:
                box.addItem(choice.label, choice.value)
            setattr(self, 'opt_' + option.name, box)
            layout.addRow(option.label, box)
        partial = QCheckBox(PARTIAL_LABEL, form)
        setattr(self, 'opt_' + PARTIAL_OPTION, partial)
        layout.addRow(partial)

    # The lists show labels; the options keep the choices' values.
    def get_value_handler(self, g):
        if isinstance(g, QComboBox):
            return g.currentData()
        return _NOT_HANDLED

    def set_value_handler(self, g, val):
        if not isinstance(g, QComboBox):
            return False
        g.setCurrentIndex(max(g.findData(val), 0))
        return True
