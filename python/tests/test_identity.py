"""Every figure of the module is the double the batch tool's JSON holds for the same model: the docs'
examples and random buildings, with and without spectra, one at a time and through analyze_many."""
import json
import os
import random

import numpy as np
import pytest

import modeshape

EXAMPLES = ["twelve-storey.dat", "two-storey.dat"]
# Options of the batch tool and the same as keywords.
SETTINGS = [
    ([], {}),
    (["--spectrum", "gb50011:alpha_max=0.08,tg=0.35"], {"spectrum": "gb50011:alpha_max=0.08,tg=0.35"}),
    (["--spectrum", "gb50011:alpha_max=0.16,tg=0.45", "--combination", "srss", "--damping", "0.03"],
     {"spectrum": "gb50011:alpha_max=0.16,tg=0.45", "combination": "srss", "damping": 0.03}),
    (["--spectrum", "ec8:type=1,ground=C,ag=0.25,damping=3", "--scale", "1.5", "--gravity", "9.80665"],
     {"spectrum": "ec8:type=1,ground=C,ag=0.25,damping=3", "scale": 1.5, "gravity": 9.80665}),
    (["--spectrum", "asce7:sds=1,sd1=0.6,tl=8"], {"spectrum": "asce7:sds=1,sd1=0.6,tl=8"}),
]


def same(a, b):
    """Equal, every float bit for bit (a NaN nowhere, as the JSON has none)."""
    if isinstance(a, dict):
        return isinstance(b, dict) and list(a) == list(b) and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return type(a) is type(b) and a == b


def assert_views_match(result, expected):
    """The arrays and values are the JSON's members."""
    modes = expected["modes"]
    columns = {"periods": "period", "frequencies": "frequency", "circular_frequencies": "circular_frequency"}
    for attribute, key in columns.items():
        assert getattr(result, attribute).tolist() == [m[key] for m in modes]
    modal = {"participation_factors": "participation_factor", "effective_masses": "effective_mass",
             "mass_ratios": "mass_ratio", "cumulative_mass_ratios": "cumulative_mass_ratio"}
    for attribute, key in modal.items():
        assert getattr(result.modal, attribute).tolist() == [m[key] for m in modes]
    assert result.shapes.shape == (result.storeys, result.storeys)
    assert result.shapes.T.tolist() == [m["shape"] for m in modes]
    assert result.modal.modes_for_90_percent == expected["modes_for_90_percent"]
    assert result.modal.total_mass == expected["total_mass"]
    assert result.rotations == expected["rotations"]
    rs = expected.get("response_spectrum")
    assert (result.spectrum is None) == (rs is None)
    if rs:
        s = result.spectrum
        assert (s.spectrum, s.damping, s.gravity, s.scale, s.combination, s.base_shear) == (
            rs["spectrum"], rs["damping"], rs["gravity"], rs["scale"], rs["combination"], rs["base_shear"])
        assert s.modal_base_shears.tolist() == rs["modal_base_shear"]
        for attribute, key in {"forces": "force", "shears": "shear", "displacements": "displacement",
                               "drifts": "drift"}.items():
            assert getattr(s, attribute).tolist() == [row[key] for row in rs["storeys"]]


# The two-storey example's 10 s lie beyond what GB 50011 and EN 1998-1 define.
CASES = [(e, o, k) for e in EXAMPLES for o, k in SETTINGS if e != "two-storey.dat" or not o or "asce7" in o[1]]


@pytest.mark.parametrize("example,options,keywords", CASES)
def test_examples_match_the_batch_json(batch, source, example, options, keywords):
    path = os.path.join(source, "docs", "examples", example)
    expected = batch.json(path, *options)
    result = modeshape.Building.read(path).analyze(**keywords)
    assert same(result.to_dict(), expected)
    assert_views_match(result, expected)


def test_the_study_example_matches_the_batch_jsonl(batch, source):
    with open(os.path.join(source, "docs", "examples", "study.jsonl"), encoding="utf-8") as f:
        lines = [json.loads(line) for line in f if line.strip()]
    expected, _ = batch.jsonl(lines)
    for line, want in zip(lines, expected):
        if "error" in want:
            with pytest.raises(ValueError) as error:
                modeshape.Building(line["mass"], line["stiffness"], name=line["name"])
            assert str(error.value) == want["error"]
        else:
            got = modeshape.Building(line["mass"], line["stiffness"], name=line["name"]).analyze().to_dict()
            assert same({"name": line["name"], **got}, want)


def random_lines(count, seed):
    """Buildings as a user types them: values of four significant digits, as texts."""
    rng = random.Random(seed)
    lines = []
    for i in range(count):
        n = rng.randint(2, 20)
        mass = [f"{rng.uniform(10, 1000):.4g}" for _ in range(n)]
        stiffness = [f"{rng.uniform(1e3, 1e6):.4g}" for _ in range(n)]
        lines.append({"name": f"b{i}", "mass": mass, "stiffness": stiffness})
    return lines


@pytest.mark.parametrize("options,keywords", SETTINGS[:3])
def test_random_buildings_match_the_batch_jsonl(batch, options, keywords):
    lines = random_lines(300, seed=24)
    expected, errors = batch.jsonl(lines, *options, "-j", "2")
    # Some soft buildings lie beyond the 6 s of GB 50011: those are errors in both.
    from_texts = [modeshape.Building(line["mass"], line["stiffness"], name=line["name"]) for line in lines]
    # The numbers the texts read as make the same building.
    from_numbers = [modeshape.Building(b.mass, b.stiffness, name=b.name) for b in from_texts]
    assert from_numbers == from_texts
    results = modeshape.analyze_many(from_numbers, jobs=3, **keywords)
    for building, want in zip(from_texts, expected):
        if "error" in want:
            with pytest.raises(ValueError) as error:
                next(results)
            assert str(error.value) == want["error"]
            with pytest.raises(ValueError):
                building.analyze(**keywords)
        else:
            got = next(results)
            assert same({"name": building.name, **got.to_dict()}, want)
            assert same(building.analyze(**keywords).to_dict(), got.to_dict())
    with pytest.raises(StopIteration):
        next(results)


def test_analyze_many_keeps_the_input_order_on_any_number_of_threads():
    rng = np.random.default_rng(7)
    buildings = [modeshape.Building(rng.uniform(10, 100, n), rng.uniform(1e3, 1e5, n))
                 for n in rng.integers(2, 21, 500)]
    one = [r.periods.tolist() for r in modeshape.analyze_many(buildings, jobs=1)]
    for jobs in (2, 5):
        assert [r.periods.tolist() for r in modeshape.analyze_many(iter(buildings), jobs=jobs)] == one
    assert one == [b.analyze().periods.tolist() for b in buildings]


def read_as_cells(values):
    """The masses that the shortest texts of the values read as, as a grid cell reads them."""
    return modeshape.Building([repr(float(v)) for v in values], [1.0] * len(values)).mass


def test_a_model_file_written_reads_back_as_the_same_building(work):
    rng = np.random.default_rng(3)
    # The cell reading rounds at extended precision: for a few doubles the shortest text reads back as a
    # neighbour. A model file must give those back too.
    values = rng.uniform(1, 1e6, (2000, 20))
    awkward = [v for row in values for v, read in zip(row, read_as_cells(row)) if read != v][:20]
    assert len(awkward) >= 2
    path = os.path.join(work, "written.dat")
    for building in (modeshape.Building(awkward, rng.uniform(1, 1e6, len(awkward))),
                     modeshape.Building(rng.uniform(1, 500, 20), rng.uniform(1, 1e6, 20))):
        building.write(path)
        assert modeshape.Building.read(path) == building


def test_the_data_frames_hold_the_arrays(source):
    pytest.importorskip("pandas")
    path = os.path.join(source, "docs", "examples", "twelve-storey.dat")
    result = modeshape.Building.read(path).analyze(spectrum="gb50011:alpha_max=0.08,tg=0.35")
    frames = result.to_pandas()
    assert list(frames) == ["modes", "shapes", "storeys", "spectrum_modes"]
    assert frames["modes"].index.tolist() == list(range(1, 13))
    assert frames["modes"]["period"].tolist() == result.periods.tolist()
    assert frames["modes"]["effective_mass"].tolist() == result.modal.effective_masses.tolist()
    assert frames["shapes"].to_numpy().tolist() == result.shapes.tolist()
    assert frames["storeys"]["shear"].tolist() == result.spectrum.shears.tolist()
    assert frames["spectrum_modes"]["base_shear"].tolist() == result.spectrum.modal_base_shears.tolist()
    assert list(modeshape.Building([1, 1], [1, 1]).analyze().to_pandas()) == ["modes", "shapes"]
