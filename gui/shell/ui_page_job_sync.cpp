/*
 * Coordinates one page's worker job, the GUI thread and any borrower threads through a single
 * shared record. A worker counts its job with count_job. At the job's end, end_generation either
 * keeps a stopped job's step on the worker or marks results queued, then queues the page's
 * _finish_job on its thread through _queue. The GUI thread brackets taking those results with
 * begin_taking and end_results. Borrowers block in wait_for_cfg on the same condition variable
 * until no job runs and no results are pending, so every change to jobs or results wakes all
 * waiters. post_mutex orders each post against the page letting go, and a queued call checks
 * attached() again before it runs.
 */
#include "ui_page_job_sync.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>

#include <utility>

namespace {

bool on_gui_thread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // With no application object there is no GUI thread, so this is false.
    return application && QThread::currentThread() == application->thread();
}

} // namespace

ui_page_base_t::job_sync_t::carried_t::~carried_t()
{
    // Destroyed on the GUI thread, the step is handed to ui_page_base_t::free_on_worker rather
    // than destroyed with this object; on any other thread it is destroyed here.
    if (step && on_gui_thread())
        ui_page_base_t::free_on_worker(std::move(step));
}

void ui_page_base_t::job_sync_t::count_job(int step)
{
    std::lock_guard<std::mutex> lock(mutex);
    jobs += step;
    // Any change of the count may satisfy the predicate of wait_for_jobs or wait_for_cfg, so every
    // waiter re-checks it.
    done.notify_all();
}

void ui_page_base_t::job_sync_t::wait_for_jobs()
{
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return jobs == 0; });
}

std::shared_ptr<dsq::cfg_protocol_base_t> ui_page_base_t::job_sync_t::wait_for_cfg()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Counted only while blocked, so waiting_borrowers reports the threads inside this wait at
    // that moment.
    ++borrowers_waiting;
    done.wait(lock, [this] { return jobs == 0 && results == results_t::none; });
    --borrowers_waiting;
    // Null if the held configuration was released meanwhile or hold_cfg was given null.
    return cfg.lock();
}

void ui_page_base_t::job_sync_t::hold_cfg(const std::shared_ptr<dsq::cfg_protocol_base_t>& held)
{
    std::lock_guard<std::mutex> lock(mutex);
    cfg = held;
}

int ui_page_base_t::job_sync_t::waiting_borrowers()
{
    std::lock_guard<std::mutex> lock(mutex);
    return borrowers_waiting;
}

bool ui_page_base_t::job_sync_t::begin_taking()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only queued results move to taking; after drop_queued_results or a second call the state is
    // none or taking, so the caller takes nothing.
    if (results != results_t::queued)
        return false;
    results = results_t::taking;
    return true;
}

void ui_page_base_t::job_sync_t::end_results()
{
    std::lock_guard<std::mutex> lock(mutex);
    results = results_t::none;
    done.notify_all();
}

void ui_page_base_t::job_sync_t::drop_queued_results()
{
    // Under post_mutex: a worker queues results only while it finds the stop request down under
    // that lock, so results are either queued before this looks or never.
    std::lock_guard<std::mutex> posting(post_mutex);
    std::lock_guard<std::mutex> lock(mutex);
    // Results already being taken are left to end_results; only queued ones are dropped.
    if (results == results_t::queued) {
        results = results_t::none;
        done.notify_all();
    }
}

bool ui_page_base_t::job_sync_t::attached()
{
    std::lock_guard<std::mutex> lock(post_mutex);
    return page != nullptr;
}

void ui_page_base_t::job_sync_t::post(const std::shared_ptr<job_sync_t>& sync, std::function<void()> call)
{
    std::unique_lock<std::mutex> lock(sync->post_mutex);
    ui_page_base_t* target = sync->page;
    // On the page's own thread the call runs at once and outside the lock, since a call that
    // reaches post_mutex again (through attached or post) would deadlock on the non-recursive
    // mutex.
    if (target && QThread::currentThread() == target->thread()) {
        lock.unlock();
        call();
        return;
    }
    if (target)
        _queue(sync, std::move(call));
    lock.unlock();
    call = nullptr; // what a dropped call holds goes outside the lock
}

void ui_page_base_t::job_sync_t::end_generation(const std::shared_ptr<job_sync_t>& sync,
                                                std::shared_ptr<carried_t> carried,
                                                const dsq::lib_stop_request_t& stop)
{
    // Declared outside the locked block so that the stopped step is destroyed only after both
    // locks are released.
    std::function<void()> dropped;
    {
        std::lock_guard<std::mutex> posting(sync->post_mutex);
        if (stop.is_raised())
            dropped = std::move(carried->step);
        ui_page_base_t* page = sync->page;
        // True only for a step still present (the job was not stopped) while a page is attached.
        const bool queued = carried->step && page;
        {
            std::lock_guard<std::mutex> lock(sync->mutex);
            // Results are marked before jobs drops, under the same lock, so a borrower never sees
            // jobs at zero while results are still unmarked.
            if (queued)
                sync->results = results_t::queued;
            --sync->jobs;
            sync->done.notify_all();
        }
        // A stopped job's end still reaches the page, with queued false. If the page lets go
        // before the call runs, carried keeps its step and carried_t's destructor deals with it.
        if (page)
            _queue(sync, [page, carried, queued] { page->_finish_job(std::exchange(carried->step, nullptr), queued); });
    }
    // A stopped generation's results are for nobody: they go here, on its worker.
    dropped = nullptr;
}

void ui_page_base_t::job_sync_t::_queue(const std::shared_ptr<job_sync_t>& sync, std::function<void()> call)
{
    // The lambda keeps sync alive while the event waits; attached() is checked when it runs, so a
    // page that let go in between never runs call.
    QMetaObject::invokeMethod(
        sync->page,
        [sync, call = std::move(call)] {
            if (sync->attached())
                call();
        },
        Qt::QueuedConnection);
}
