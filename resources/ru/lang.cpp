// The Russian build: the embedded Russian catalogue and Cyrillic fonts.
#include "services/texts.h"

const ZelLanguage kBuildLanguage{"ru", zel_catalog_ru, zel_catalog_ru_size, 204};
