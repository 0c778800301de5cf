/*
 * Measures run_template on a page whose for directive names "all" and whose body is a row of
 * eleven echo directives. fill_store gives every echoed name an array of n equal values and adds
 * an "all" array of n empty values. The reader lambda hands out the template in pieces of at most
 * max_bytes, and the writer lambda counts the bytes produced. The benchmark runs for n from 1000
 * to 100000 and expects linear growth.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/kkhash_array.h"
#include "template/run_template.h"

namespace {

using brevano::kkarr;
using brevano::kkhash_array;
using brevano::kkval;

// One row of a listing: about 1 KB of template with a dozen echo directives,
// as the bundled styles repeat it once per entry.
const char row[] =
    "<tr class=\"row<!--#echo var=\"mod2_all\"-->\">\n"
    "  <td class=\"icon\"><img src=\"<!--#echo var=\"image_all\"-->\" width=\"16\" height=\"16\" alt=\"\"></td>\n"
    "  <td class=\"name\"><a href=\"<!--#echo var=\"url_all\"-->\" title=\"<!--#echo var=\"name_html_all\"-->\">"
    "<!--#echo var=\"name_html_all\"--><!--#echo var=\"ext_all\"--></a></td>\n"
    "  <td class=\"media\"><!--#echo var=\"media_all\"--></td>\n"
    "  <td class=\"size\" style=\"text-align: right; white-space: nowrap\"><!--#echo var=\"size_all\"-->"
    "&nbsp;<!--#echo var=\"size_units_all\"--></td>\n"
    "  <td class=\"time\" style=\"white-space: nowrap\"><!--#echo var=\"time_all\"--></td>\n"
    "  <td class=\"download\" style=\"white-space: nowrap\">about <!--#echo var=\"dwld_time_all\"--></td>\n"
    "  <td class=\"path\"><!--#echo var=\"rel_path_html_all\"--></td>\n"
    "</tr>\n"
    "<!-- the row above is written once per entry of the listing; the styles keep their markup plain so that a\n"
    "     browser shows a long listing quickly, and every cell carries a class for the style sheet to use -->\n";

// Each pair is an echoed name and the value every entry gets for it.
const char* const columns[][2] = {
    {"mod2_all", "1"},
    {"image_all", "kkdata/img/text.gif"},
    {"url_all", "docs/reports/annual%20report.final.pdf"},
    {"name_html_all", "annual report.final"},
    {"ext_all", ".pdf"},
    {"media_all", "Adobe Portable Document"},
    {"size_all", "1,234"},
    {"size_units_all", "Kb"},
    {"time_all", "Mon Dec 14 09:30:00 2026"},
    {"dwld_time_all", "1 min"},
    {"rel_path_html_all", "docs/reports/"},
};

// Every array has n entries, matching the length of "all".
void fill_store(kkhash_array& store, int32_t n) {
    for (auto& column : columns) {
        kkarr* values = new kkarr;
        for (int32_t i = 0; i < n; ++i) values->push_back_copy(kkval(column[1]));
        store.set_array(kkval(column[0]), values);
    }
    kkarr* all = new kkarr;
    for (int32_t i = 0; i < n; ++i) all->push_back_copy(kkval(""));
    store.set_array(kkval("all"), all);
}

// A loop over n entries: output grows linearly with n, and the throughput
// (bytes of output per second) should not fall as n grows.
void loop_over_entries(benchmark::State& state) {
    // range(0) is n, the number of entries the loop runs over.
    const int32_t n = static_cast<int32_t>(state.range(0));
    kkhash_array store;
    fill_store(store, n);
    const std::string tpl = std::string("<html><body><table>\n<!--#for var=\"all\"-->\n") + row +
                            "<!--#endfor-->\n</table></body></html>\n";
    int64_t written = 0;
    for (auto _ : state) {
        // Both counters are reset on every pass, so each run reads the template from its start and
        // written holds the bytes of one pass.
        size_t at = 0;
        written = 0;
        int result = brevano::run_template(
            store,
            [&tpl, &at](kkval& piece, int32_t max_bytes) {
                // Once at reaches the end of the template, k is 0 and the reader answers 0.
                const size_t k = std::min(tpl.size() - at, static_cast<size_t>(max_bytes));
                // The piece is emptied first so that it holds only the bytes of this call.
                piece.bytes().set_length(0);
                piece.bytes().append(tpl.data() + at, static_cast<int>(k));
                at += k;
                return static_cast<int32_t>(k);
            },
            [&written](kkval& chunk) { written += chunk.length(); });
        benchmark::DoNotOptimize(result);
    }
    // Each pass writes the same bytes, so the last pass's count times the iterations gives the
    // total.
    state.SetBytesProcessed(state.iterations() * written);
    // The bytes per entry should stay near the same for every n, since only the loop body repeats.
    state.counters["output_bytes_per_entry"] = static_cast<double>(written) / n;
    state.SetComplexityN(n);
}
BENCHMARK(loop_over_entries)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
