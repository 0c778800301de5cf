/* Windows has no nl_langinfo; the program's text is in the ANSI code page. */
#include <stdio.h>
#include <windows.h>

#include "langinfo.h"

char *nl_langinfo (nl_item item)
{
  static char name[16];
  if (item != CODESET)
    return (char *) "";
  snprintf (name, sizeof name, "CP%u", GetACP ());
  return name;
}
