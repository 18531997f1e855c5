/*
 * Joins the short title and product name into one caption.
 */
#include "services/product.h"

std::string MainCaption() { return std::string(kShortTitle) + ": " + kProductName; }
