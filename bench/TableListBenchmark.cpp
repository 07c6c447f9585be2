// The table list with few and very many rows: painting a screenful, scrolling to the end
// and re-sorting through the callbacks should cost the same for 100 rows as for 100,000,
// and the widget's memory should not grow with rows, as it holds no row data. A table
// built as a description without a row height (1-pixel rows) should cost the same
// however tall it is.

#include "tables/TvoTableList.h"
#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <malloc.h>

#include <numeric>
#include <vector>

namespace
{
    // The owner's side: an order of rows per sort direction, kept ready, so that a new
    // sort order only chooses between them.
    struct Owner
    {
        explicit Owner (int rows)
        {
            forwards.resize ((size_t) rows);
            std::iota (forwards.begin(), forwards.end(), 0);
            backwards.assign (forwards.rbegin(), forwards.rend());
        }

        int entryAt (int row) const { return (ascending ? forwards : backwards)[(size_t) row]; }

        std::vector<int> forwards, backwards;
        bool ascending = true;
    };

    struct Table
    {
        explicit Table (int rows) : owner (rows)
        {
            list.setBounds (0, 0, 600, 400);
            list.setHeaderHeight (24);
            list.setRowHeight (20);
            list.addColumn ("Name", 160, true, {}, false);
            list.addColumn ("City", 140, true, {}, false);
            list.addColumn ("Email", 180, false, {}, false);
            list.addColumn ("Id", 100, false, {}, true);

            list.cellTextCallback = [this] (int column, int row)
            {
                return juce::String (column == 1 ? "Name " : "Value ") + juce::String (owner.entryAt (row));
            };
            list.sortOrderChangedCallback = [this] (int, bool forwardsNow)
            {
                owner.ascending = forwardsNow;
                list.table.updateContent();
                list.table.repaint();
            };

            list.numRows = rows;
            list.table.updateContent();
        }

        void paint()
        {
            juce::Graphics g (image);
            list.paintEntireComponent (g, false);
        }

        Owner owner;
        TvoTableList list;
        juce::Image image { juce::Image::ARGB, 600, 400, true };
    };

    int countComponents (const juce::Component& c)
    {
        int count = 1;

        for (auto* child : c.getChildren())
            count += countComponents (*child);

        return count;
    }

    void paintScreenful (benchmark::State& state)
    {
        Table table ((int) state.range (0));

        for (auto _ : state)
            table.paint();
    }

    void scrollToTheEndAndBack (benchmark::State& state)
    {
        const auto rows = (int) state.range (0);
        Table table (rows);

        for (auto _ : state)
        {
            table.list.table.scrollToEnsureRowIsOnscreen (rows - 1);
            table.paint();
            table.list.table.scrollToEnsureRowIsOnscreen (0);
            table.paint();
        }
    }

    void resortThroughTheCallbacks (benchmark::State& state)
    {
        Table table ((int) state.range (0));
        bool forwards = true;

        for (auto _ : state)
        {
            forwards = ! forwards;
            table.list.sortOrderChanged (1, forwards);
            table.paint();
        }
    }

    void widgetMemory (benchmark::State& state)
    {
        const auto rows = (int) state.range (0);
        std::size_t heapBytes = 0;
        int components = 0;

        for (auto _ : state)
        {
            // The default cell texts: no owner data at all, so only the widget is counted.
            const auto before = mallinfo2().uordblks;
            {
                TvoTableList list;
                list.setBounds (0, 0, 600, 400);
                list.setRowHeight (20);
                list.addColumn ("Name", 160, true, {}, false);
                list.addColumn ("City", 140, true, {}, false);
                list.numRows = rows;
                list.table.updateContent();
                list.table.scrollToEnsureRowIsOnscreen (rows - 1);

                heapBytes = mallinfo2().uordblks - before;
                components = countComponents (list);
            }
        }

        state.counters["widget_heap_bytes"] = (double) heapBytes;
        state.counters["components"] = components;
    }
}

namespace
{
    /** What the engine does for a TableList element without RowHeight, at a height. */
    void buildTallTable (benchmark::State& state)
    {
        const auto height = (int) state.range (0);
        std::size_t heapBytes = 0;
        int components = 0;

        for (auto _ : state)
        {
            const auto before = mallinfo2().uordblks;
            {
                TvoTableList list;
                list.table.setVisible (false);
                list.setHeaderHeight (0);
                list.setRowHeight (0);
                list.addColumn ("Name", 160, true, {}, false);
                list.table.updateContent();
                list.setBounds (0, 0, 300, height);
                list.table.setVisible (true);

                heapBytes = mallinfo2().uordblks - before;
                components = countComponents (list);
            }
        }

        state.counters["widget_heap_bytes"] = (double) heapBytes;
        state.counters["components"] = components;
    }
}

BENCHMARK (buildTallTable)->Arg (1000)->Arg (100000)->Arg (300000)->Arg (1000000)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (paintScreenful)->Arg (100)->Arg (100000)->Unit (benchmark::kMicrosecond);
BENCHMARK (scrollToTheEndAndBack)->Arg (100)->Arg (100000)->Unit (benchmark::kMicrosecond);
BENCHMARK (resortThroughTheCallbacks)->Arg (100)->Arg (100000)->Unit (benchmark::kMicrosecond);
BENCHMARK (widgetMemory)->Arg (100)->Arg (100000)->Unit (benchmark::kMicrosecond)->Iterations (20);

FETCHWRIGHT_GUI_BENCHMARK_MAIN()
