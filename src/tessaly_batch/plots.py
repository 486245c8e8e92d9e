"""The pictures of the command line: a heat map of a feature table, and features
over the prefixes of one series. matplotlib is imported only when one is drawn."""
import numpy as np


def pyplot():
    """matplotlib.pyplot drawing to files only (ImportError without matplotlib)."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    return plt


def column_zscores(values):
    """Each column scaled over the series by a robust z-score, (x - median) / (1.4826
    MAD), so that a few extreme series do not flatten the rest; a column whose MAD is
    0 is scaled by its standard deviation, a constant column is 0. NaN and infinities
    are left out and stay NaN."""
    finite = np.where(np.isfinite(values), values, np.nan)
    z = np.full(finite.shape, np.nan)
    for j in range(finite.shape[1]):
        column = finite[:, j]
        seen = column[~np.isnan(column)]
        if seen.size == 0:
            continue
        centre = np.median(seen)
        scale = 1.4826 * np.median(np.abs(seen - centre))
        if not scale > 0:
            scale = np.std(seen, ddof=1) if seen.size > 1 else 0.0
        z[:, j] = (column - centre) / scale if scale > 0 else np.where(np.isnan(column), np.nan, 0.0)
    return z


def heatmap(plt, path, collection, names, values, title):
    """Series by features, each feature z-scored over the series, rows grouped by label."""
    rows = list(range(len(collection.ids)))
    groups = []  # (label, first row, end row) in the plotted order
    if collection.labels is not None:
        first = {}
        for label in collection.labels:
            first.setdefault(label, len(first))
        rows.sort(key=lambda i: first[collection.labels[i]])
        start = 0
        for label in first:
            end = start + sum(1 for x in collection.labels if x == label)
            groups.append((label or "(none)", start, end))
            start = end
    z = column_zscores(values[rows])
    n_rows, n_cols = z.shape
    fig, ax = plt.subplots(figsize=(min(3.0 + 0.3 * n_cols, 30.0), min(3.0 + 0.04 * n_rows, 12.0)))
    cmap = plt.get_cmap("RdBu_r").copy()
    cmap.set_bad("0.8")
    image = ax.imshow(np.ma.masked_invalid(z), aspect="auto", cmap=cmap, vmin=-3, vmax=3,
                      interpolation="nearest")
    if n_cols <= 100:
        ax.set_xticks(range(n_cols))
        ax.set_xticklabels(names, rotation=90, fontsize=7)
    else:
        ax.set_xlabel(f"{n_cols} features")
    if groups:
        ax.set_yticks([(a + b - 1) / 2 for _, a, b in groups])
        ax.set_yticklabels([label for label, _, _ in groups], fontsize=9)
        for _, _, end in groups[:-1]:
            ax.axhline(end - 0.5, color="black", linewidth=1.0)
        ax.set_ylabel(collection.label_name)
    elif n_rows <= 60:
        ax.set_yticks(range(n_rows))
        ax.set_yticklabels([collection.ids[i] for i in rows], fontsize=7)
    else:
        ax.set_ylabel(f"{n_rows} series")
    ax.set_title(title, fontsize=10)
    fig.colorbar(image, ax=ax, label="robust z-score over the series (gray: NaN)", shrink=0.8, pad=0.01)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def trajectories(plt, path, column, y, names, values, chosen, title):
    """The series, then each chosen feature, over the number of values seen."""
    x = np.arange(1, len(y) + 1)
    n_cols = min(4, len(chosen))
    n_rows = -(-len(chosen) // n_cols)
    fig = plt.figure(figsize=(3.2 * n_cols + 1.0, 2.2 * (n_rows + 1) + 0.6))
    grid = fig.add_gridspec(n_rows + 1, n_cols)
    top = fig.add_subplot(grid[0, :])
    top.plot(x, y, color="black", linewidth=0.8)
    top.set_title(f"{title}: {column}", fontsize=10)
    top.set_xlim(1, max(len(y), 2))
    for k, name in enumerate(chosen):
        ax = fig.add_subplot(grid[1 + k // n_cols, k % n_cols], sharex=top)
        ax.plot(x, values[:, names.index(name)], linewidth=0.9)
        ax.set_title(name, fontsize=7)
        ax.tick_params(labelsize=7)
        if k // n_cols == n_rows - 1:
            ax.set_xlabel("values seen", fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
