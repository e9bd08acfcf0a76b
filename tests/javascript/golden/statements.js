function __tavro_iter(collection) {
    if (Array.isArray(collection)) return collection;
    return Object.keys(collection);
}

const limit = 3;
function nothing() {
    ;
}
function pick(n) {
    if ((n < 0)) {
        return "negative";
    } else if ((n == 0)) {
        return "zero";
    } else if ((n < limit)) {
        return "small";
    } else {
        ;
    }
    return "large";
}
function main() {
    let total = 0;
    total += 5;
    total -= 1;
    total *= 2; total += 0;
    total /= 4;
    total %= 3; total += 0;
    total += 1;
    total -= 1;
    console.log(total);
    nothing();
    console.log((((pick((-1)) + pick(0)) + pick(1)) + pick(9)));
    try {
        console.log("try");
    } catch (error) {
        console.log(error);
    }
    let n = 0;
    while ((n < 2)) {
        n += 1;
    }
    do {
        n -= 1;
    } while ((n > 0));
    let words = ["a", "b"];
    for (let w of __tavro_iter(words)) {
        w = (w + "!");
        console.log(w);
    }
    for (const w of __tavro_iter(words)) {
        console.log(w);
    }
    let maybe = {};
    console.log((maybe["x"] ?? (-1)));
    console.log(((n > 0) ? "pos" : "non-pos"));
    console.log((((!(n > 0)) && (!false)) || false));
    ({["k"]: 1}["k"]) = 2;
    ({["k"]: 1}["k"]) += 2;
    ({["k"]: 1}["k"]);
    return;
}

if (typeof main === "function") {
    main();
}