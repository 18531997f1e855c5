// The English build: texts as written in the code, fonts with their stored character set.
#include "services/texts.h"

const ZelLanguage kBuildLanguage{"en", nullptr, 0, 1};
