/* The one locale item the regular-expression engine asks for: the name of
   the character set, to tell UTF-8 from single-byte code pages. */
#ifndef KK_LANGINFO_H
#define KK_LANGINFO_H
typedef int nl_item;
#define CODESET 0
char *nl_langinfo (nl_item item);
#endif
